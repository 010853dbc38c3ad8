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
#include <vector>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/dump_command.h"
#include "platform/heap_reuse.h"
#include "platform/standard_descriptors.h"

namespace torvane::cli {

namespace {

// Replaces this process by the export program in this program's own folder,
// started as "<program> export <args>": the command's own arguments, whatever
// came before the command's name (a "--"). Only the folder of the running
// file is searched, never the working folder or PATH.
int startExport(char* self0, const Arguments& args) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        printError("cannot find the folder of torvane-cli: " + error.message());
        return exitFailure;
    }
    const std::string program = (self.parent_path() / "torvane-cli-export").string();
    std::string command = "export";
    std::vector<char*> argv{self0, command.data()};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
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
        return startExport(argv[0], args);
    }
    if (name == "dump") {
        return runParsed(parseDump(args), runDump);
    }
    return runParsed(parseCheck(args), runCheck);
}

}  // namespace

}  // namespace torvane::cli

int main(int argc, char** argv) {
    torvane::platform::openClosedStandardDescriptors();
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return torvane::cli::runMain(argc, argv);
}
