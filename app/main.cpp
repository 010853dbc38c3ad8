// Torvane: start-up of the desktop program.
#include <QApplication>

#include "app/about_box.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The application's title, which the system shows for the program as a whole.
    QApplication::setApplicationName(QStringLiteral("Arkwend (TM) Skelmar"));

    torvane::app::Tbrixen brixen;      // FormCreate runs while it is made
    torvane::app::TAboutBox aboutBox;  // hidden until Help, About
    brixen.setAboutBox(&aboutBox);
    brixen.show();
    return application.exec();
}
