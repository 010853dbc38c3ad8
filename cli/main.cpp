// torvane-cli: Torvane's maps without a window. dump and check need no more
// than Qt Core; export paints, which needs Qt Gui, so it runs as a program of
// its own beside this one (export_main.cpp), and the others start without
// loading the GUI libraries.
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

namespace torvane::cli {

namespace {

// The export program, in this program's own folder.
std::string exportProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "torvane-cli-export";
}

// Replaces this process by the export program, with the same arguments.
int startExport(char** argv) {
    const std::string program = exportProgram();
    execv(program.c_str(), argv);
    printError(QStringLiteral("cannot start %1: %2")
                   .arg(QString::fromLocal8Bit(program.c_str()),
                        QString::fromLocal8Bit(std::strerror(errno))));
    return exitFailure;
}

int runMain(int argc, char** argv) {
    QStringList arguments;
    for (char* argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        arguments << QString::fromLocal8Bit(argument);
    }
    const std::variant<CommandCall, Exit> call = parseCommandLine(arguments);
    if (const Exit* exit = std::get_if<Exit>(&call)) {
        return finish(*exit);
    }
    const auto& [name, args] = std::get<CommandCall>(call);
    if (name == QLatin1String("export")) {
        return startExport(argv);
    }
    if (name == QLatin1String("dump")) {
        return runParsed(parseDump(args), runDump);
    }
    return runParsed(parseCheck(args), runCheck);
}

}  // namespace

}  // namespace torvane::cli

int main(int argc, char** argv) {
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return torvane::cli::runMain(argc, argv);
}
