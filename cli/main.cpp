// torvane-cli: Torvane's maps without a window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <memory>
#include <span>

#include "cli/commands.h"

namespace torvane::cli {

namespace {

const Command commands[] = {
    {"dump", "print the drawing list of a map, or a catalogue of map digests", false, runDump},
    {"export", "write maps as picture files", true, runExport},
    {"check", "make a range of maps and check each against the invariants of every map", false,
     runCheck},
};

void printHelp() {
    QTextStream out(stdout);
    out << "Usage: torvane-cli [--help] [--version] <command> [arguments]\n\n"
           "Torvane turns a dungeon number into a dungeon map; the same number always\n"
           "gives the same map.\n\n"
           "Commands:\n";
    for (const Command& c : commands) {
        out << "  " << QString::fromLatin1(c.name).leftJustified(10) << c.summary << '\n';
    }
    out << "\nRun 'torvane-cli <command> --help' for the arguments of a command.\n";
}

}  // namespace

bool parseOnly = false;

namespace {

void quietRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "))) {
        return;
    }
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
}

}  // namespace

void printCommandHelp(const QCommandLineParser& parser, const QString& command) {
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    if (text.startsWith(QLatin1String("Usage: ")) && options > 0) {
        text.replace(7, options - 7, QStringLiteral("torvane-cli ") + command);
    }
    QTextStream(stdout) << text;
}

void printError(const QString& message) {
    QTextStream(stderr) << "torvane-cli: " << message << '\n';
}

int usageError(const QString& message) {
    printError(message);
    return exitUsage;
}

int runMain(int argc, char** argv) {
    std::span<char*> args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 2) {
        return usageError(QStringLiteral("no command given (see torvane-cli --help)"));
    }
    const QString first = QString::fromLocal8Bit(args[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        if (!parseOnly) {
            printHelp();
        }
        return exitOk;
    }
    if (first == QLatin1String("--version")) {
        if (!parseOnly) {
            QTextStream(stdout) << "torvane-cli " TORVANE_VERSION "\n";
        }
        return exitOk;
    }
    const Command* command = nullptr;
    for (const Command& c : commands) {
        if (first == QLatin1String(c.name)) {
            command = &c;
        }
    }
    if (command == nullptr) {
        if (first.startsWith(QLatin1Char('-'))) {
            return usageError(
                QStringLiteral("unknown option '%1' (see torvane-cli --help)").arg(first));
        }
        return usageError(
            QStringLiteral("unknown command '%1' (see torvane-cli --help)").arg(first));
    }

    // Text is painted with the offscreen platform: no display needed.
    if (command->needsGui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a session (a service, CI, a root shell) Qt warns on every start
    // that it makes its own runtime folder; that is no news to the user of a
    // command line, whose stderr carries only Torvane's own messages.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qInstallMessageHandler(quietRuntimeFolderWarning);
    }
    int qtArgc = 1;
    char* qtArgv[] = {args[0], nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (parseOnly) {
        // Parsing needs no application object.
    } else if (command->needsGui) {
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }
    QStringList rest;
    for (std::size_t i = 2; i < args.size(); ++i) {
        rest << QString::fromLocal8Bit(args[i]);
    }
    try {
        return command->run(rest);
    } catch (const std::exception& e) {
        printError(QString::fromLocal8Bit(e.what()));
        return exitFailure;
    }
}

}  // namespace torvane::cli

int main(int argc, char** argv) {
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return torvane::cli::runMain(argc, argv);
}
