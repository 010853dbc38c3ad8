// Torvane: start-up of the desktop program.
#include <QApplication>
#include <QSettings>
#include <csignal>
#include <cstdio>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/start_arguments.h"
#include "console/messages.h"
#include "files/temporary_names.h"
#include "platform/heap_reuse.h"
#include "platform/standard_descriptors.h"

namespace {

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << torvane::exporting::argumentText(argv[i]);
    }
    return arguments;
}

// Prints what --help or --version asks for; false when neither was asked.
bool answered(const torvane::app::StartArguments& start) {
    if (start.help || start.version) {
        const QByteArray text =
            (start.help ? torvane::app::startHelp() : torvane::app::startVersion()).toUtf8();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return true;
    }
    return false;
}

int written() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int usageError(const QString& error) {
    std::fprintf(stderr, "torvane: %s\n", error.toUtf8().constData());
    return torvane::app::usageErrorStatus;
}

}  // namespace

int main(int argc, char** argv) {
    torvane::platform::openClosedStandardDescriptors();
    // --help, --version and a bad number are answered before Qt starts, so
    // that they need no display; an unknown option may be Qt's own.
    const torvane::app::StartArguments early =
        torvane::app::readStartArguments(argumentList(argc, argv));
    if (!early.error.isEmpty() && !early.unknownOption) {
        return usageError(early.error);
    }
    if (early.error.isEmpty() && answered(early)) {
        return written();
    }
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which the save
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // An interrupt, termination or hang-up removes the temporary names of the
    // files being written before the program ends.
    torvane::exporting::removeTemporariesOnSignals();
    torvane::exporting::installMessageFilter();
    QApplication application(argc, argv);
    // What is left once Qt has taken its own options (-platform, -style, ...).
    const torvane::app::StartArguments start =
        torvane::app::readStartArguments(argumentList(argc, argv));
    if (!start.error.isEmpty()) {
        return usageError(start.error);
    }
    if (answered(start)) {
        return written();
    }
    // The application's title, which the system shows for the program as a whole.
    QApplication::setApplicationName(QStringLiteral("Arkwend (TM) Skelmar"));
    QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
    // The desktop entry's name: window managers and screen readers match the
    // window to the menu entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TORVANE_APP_ID));

    // What the window remembers between runs: ~/.config/Torvane/Torvane.conf.
    QSettings settings(QStringLiteral("Torvane"), QStringLiteral("Torvane"));
    torvane::app::Tbrixen brixen(&settings);  // FormCreate runs while it is made
    if (start.number) {
        brixen.setStartNumber(*start.number);
    }
    // Hidden until Help, About; a dialog of the main window.
    torvane::app::TAboutBox aboutBox(&brixen);
    brixen.setAboutBox(&aboutBox);
    brixen.show();
    return application.exec();
}
