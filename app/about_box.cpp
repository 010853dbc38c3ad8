#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace torvane::app {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Torvane"));
    // A dialog border: fixed size, no resizing.
    setFixedSize(298, 232);
    // The dialog was laid out in an 8-point sans-serif ("MS Sans Serif", an em
    // of 11 pixels); the nearest sans-serif of the system stands in.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 169);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(1, 1, 64, 64);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/torvane/torvane.xpm")));
    ProgramIcon->setScaledContents(true);

    // Labels size themselves to their text, as the layout's did in its own
    // font; the stand-in font is wider, so a label grows to the right if its
    // text needs more room than the layout gave it.
    auto label = [this](const char* name, const QString& text, QRect geometry) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QLatin1String(name));
        geometry.setWidth(std::max(geometry.width(), l->sizeHint().width()));
        l->setGeometry(geometry);
        return l;
    };
    ProductName =
        label("ProductName", QStringLiteral("Arkwend(TM) Torvane"), QRect(80, 16, 160, 13));
    Version = label("Version", QStringLiteral("Version 1.0"), QRect(128, 40, 53, 13));
    Copyright =
        label("Copyright", QStringLiteral("Copyright (C) Quendle Arkwend"), QRect(16, 72, 201, 13));
    Label1 = label("Label1", QStringLiteral("Lantern Row 4, 2741 Skelmar"), QRect(16, 88, 211, 13));
    Label2 =
        label("Label2", QStringLiteral("Free to use and to give away."), QRect(16, 112, 173, 13));
    Comments = new QLabel(
        QStringLiteral("More maps and tools on our web site,\nhttps://torvane.example/"), Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setGeometry(16, 136, 238, 26);
    Comments->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(120, 186, 65, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen, not over the main window.
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    OKButton->setFocus();
    QDialog::showEvent(event);
}

}  // namespace torvane::app
