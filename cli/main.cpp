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

// Replaces this process by the export program, started as
// "<program> export <args>": the command's own arguments, whatever came
// before the command's name (a "--"). It is looked for where an installation
// keeps it, TORVANE_EXPORT_HELPER_DIR from this program's folder
// (bin/../libexec/torvane), then in this program's own folder, as in the
// build tree. Only these two places are tried, never the working folder or
// PATH.
int startExport(char* self0, const Arguments& args) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        printError("cannot find the folder of torvane-cli: " + error.message());
        return exitFailure;
    }
    const std::filesystem::path folder = self.parent_path();
    const std::string installed =
        (folder / TORVANE_EXPORT_HELPER_DIR / "torvane-cli-export").lexically_normal().string();
    const std::string beside = (folder / "torvane-cli-export").string();
    std::string command = "export";
    std::vector<char*> argv{self0, command.data()};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(installed.c_str(), argv.data());
    int reason = errno;
    if (reason == ENOENT) {
        execv(beside.c_str(), argv.data());
        reason = errno;
        if (reason == ENOENT) {
            printError("cannot start torvane-cli-export: it is neither in " + installed +
                       " nor in " + beside + " (is Torvane installed completely?)");
            return exitFailure;
        }
        printError("cannot start " + beside + ": " + std::strerror(reason));
        return exitFailure;
    }
    printError("cannot start " + installed + ": " + std::strerror(reason));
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
