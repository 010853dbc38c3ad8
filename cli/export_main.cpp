// torvane-cli-export: the export command of torvane-cli, which starts it with
// the arguments it was given ("export" first). Painting text needs the GUI
// application object (fonts), always on the offscreen platform: no display needed.
#include <QGuiApplication>
#include <csignal>
#include <cstring>
#include <span>

#include "cli/export_command.h"
#include "console/messages.h"
#include "files/temporary_names.h"
#include "platform/heap_reuse.h"
#include "platform/standard_descriptors.h"

namespace torvane::cli {

namespace {

int runMain(int argc, char** argv) {
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    if (all.size() < 2 || std::strcmp(all[1], "export") != 0) {
        return finish(usageError("start the export command as torvane-cli export"));
    }
    const Arguments args(all.begin() + 2, all.end());
    const Parsed<ExportRequest> parsed = parseExport(args);
    if (std::holds_alternative<Exit>(parsed)) {
        return finish(std::get<Exit>(parsed));
    }
    // Whatever the environment names (a profile's xcb or wayland, under cron
    // or ssh with no display), which would abort the program when it cannot
    // connect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's and libpng's own notes stay off stderr, which carries Torvane's
    // one-line messages alone.
    exporting::installMessageFilter();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    return runParsed(parsed, runExport);
}

}  // namespace

}  // namespace torvane::cli

int main(int argc, char** argv) {
    torvane::platform::openClosedStandardDescriptors();
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which is reported,
    // instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // An interrupt, termination or hang-up removes the temporary names of the
    // files being written before the program ends.
    torvane::exporting::removeTemporariesOnSignals();
    return torvane::cli::runMain(argc, argv);
}
