// Torvane: start-up of the desktop program.
#include <QApplication>
#include <QSettings>
#include <csignal>
#include <cstdio>
#include <span>
#include <string_view>

#include "app/about_box.h"
#include "app/main_window.h"
#include "console/messages.h"
#include "platform/heap_reuse.h"
#include "platform/standard_descriptors.h"

namespace {

struct StartOption {
    const char* names;
    const char* description;
};

// The options the program answers itself; the rest of the command line is
// Qt's (-platform, -display, -style and the like).
constexpr StartOption startOptions[] = {
    {"-h, --help", "Displays this help."},
    {"-v, --version", "Displays version information."},
};

void printHelp() {
    std::printf(
        "Usage: torvane [options] [Qt options]\n\n"
        "Torvane's window: type a dungeon number and press Make for its map; the\n"
        "same number always gives the same map. torvane-cli makes them without a\n"
        "window.\n\nOptions:\n");
    for (const StartOption& option : startOptions) {
        std::printf("  %-15s%s\n", option.names, option.description);
    }
    std::printf("\nQt's own options (-platform, -display, -style and others) go to Qt.\n");
}

// Answers --help and --version before Qt starts, so that they work without a
// display; -1 when neither is given.
int answerStartOptions(int argc, char** argv) {
    for (const std::string_view argument :
         std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        if (argument == "-h" || argument == "--help") {
            printHelp();
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (argument == "-v" || argument == "--version") {
            std::printf("torvane %s\n", TORVANE_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    torvane::platform::openClosedStandardDescriptors();
    if (const int status = answerStartOptions(argc, argv); status >= 0) {
        return status;
    }
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which the save
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    torvane::exporting::installMessageFilter();
    QApplication application(argc, argv);
    // The application's title, which the system shows for the program as a whole.
    QApplication::setApplicationName(QStringLiteral("Arkwend (TM) Skelmar"));
    QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
    // The desktop entry's name: window managers and screen readers match the
    // window to the menu entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TORVANE_APP_ID));

    // What the window remembers between runs: ~/.config/Torvane/Torvane.conf.
    QSettings settings(QStringLiteral("Torvane"), QStringLiteral("Torvane"));
    torvane::app::Tbrixen brixen(&settings);  // FormCreate runs while it is made
    torvane::app::TAboutBox aboutBox;         // hidden until Help, About
    brixen.setAboutBox(&aboutBox);
    brixen.show();
    return application.exec();
}
