// torvane-cli: Torvane's maps without a window. dump and check need the
// standard library alone; export paints, which needs Qt Gui, so it runs as a
// program of its own beside this one (export_main.cpp), and the others start
// in a few milliseconds, without loading Qt.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/dump_command.h"
#include "platform/heap_reuse.h"

namespace torvane::cli {

namespace {

// Replaces this process by the export program in this program's own folder,
// with the same arguments. Only the folder of the running file is searched,
// never the working folder or PATH.
int startExport(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        printError("cannot find the folder of torvane-cli: " + error.message());
        return exitFailure;
    }
    const std::string program = (self.parent_path() / "torvane-cli-export").string();
    execv(program.c_str(), argv);
    const int reason = errno;
    printError("cannot start " + program + ": " + std::strerror(reason));
    return exitFailure;
}

int runMain(int argc, char** argv) {
    Arguments arguments;
    for (char* argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        arguments.emplace_back(argument);
    }
    const std::variant<CommandCall, Exit> call = parseCommandLine(arguments);
    if (const Exit* exit = std::get_if<Exit>(&call)) {
        return finish(*exit);
    }
    const auto& [name, args] = std::get<CommandCall>(call);
    if (name == "export") {
        return startExport(argv);
    }
    if (name == "dump") {
        return runParsed(parseDump(args), runDump);
    }
    return runParsed(parseCheck(args), runCheck);
}

}  // namespace

}  // namespace torvane::cli

int main(int argc, char** argv) {
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return torvane::cli::runMain(argc, argv);
}
