// torvane-cli-export: the export command of torvane-cli, which starts it with
// the arguments it was given ("export" first). Painting text needs the GUI
// application object (fonts), on the offscreen platform: no display needed.
#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <cstring>
#include <span>

#include "cli/export_command.h"

namespace torvane::cli {

namespace {

void quietRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "))) {
        return;
    }
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
}

int runMain(int argc, char** argv) {
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    if (all.size() < 2 || std::strcmp(all[1], "export") != 0) {
        return finish(usageError(QStringLiteral("start the export command as torvane-cli export")));
    }
    QStringList args;
    for (char* argument : all.subspan(2)) {
        args << QString::fromLocal8Bit(argument);
    }
    const Parsed<ExportRequest> parsed = parseExport(args);
    if (std::holds_alternative<Exit>(parsed)) {
        return finish(std::get<Exit>(parsed));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a session (a service, CI, a root shell) Qt warns on every start
    // that it makes its own runtime folder; that is no news to the user of a
    // command line, whose stderr carries only Torvane's own messages.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qInstallMessageHandler(quietRuntimeFolderWarning);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    return runParsed(parsed, runExport);
}

}  // namespace

}  // namespace torvane::cli

int main(int argc, char** argv) {
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return torvane::cli::runMain(argc, argv);
}
