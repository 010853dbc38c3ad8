// Torvane: start-up of the desktop program.
#include <QApplication>
#include <QSettings>
#include <csignal>

#include "app/about_box.h"
#include "app/main_window.h"
#include "console/messages.h"
#include "platform/heap_reuse.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
    torvane::platform::openClosedStandardDescriptors();
    torvane::platform::keepFreedMemory();
    // A file size limit then fails the write with EFBIG, which the save
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    torvane::exporting::installMessageFilter();
    QApplication application(argc, argv);
    // The application's title, which the system shows for the program as a whole.
    QApplication::setApplicationName(QStringLiteral("Arkwend (TM) Skelmar"));

    // What the window remembers between runs: ~/.config/Torvane/Torvane.conf.
    QSettings settings(QStringLiteral("Torvane"), QStringLiteral("Torvane"));
    torvane::app::Tbrixen brixen(&settings);  // FormCreate runs while it is made
    torvane::app::TAboutBox aboutBox;         // hidden until Help, About
    brixen.setAboutBox(&aboutBox);
    brixen.show();
    return application.exec();
}
