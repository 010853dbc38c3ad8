// The about box: its layout and texts, and that it opens modally from the Help
// menu and closes with Enter, the same dialog each time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/about_box.h"
#include "app/main_window.h"

namespace torvane::app {
namespace {

// Both tests reach into the dialog through the object names of its children, so those names must
// stay as they are. The first builds the box alone and measures it without ever showing it. The
// second opens one box twice from the menu of a real main window. Since the menu action returns
// only after the dialog has closed, whatever looks at the open dialog or presses keys in it is put
// on timers before the action is triggered.
TEST(AboutBox, LayoutAndTexts) {
    TAboutBox box;
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_EQ(box.windowTitle(), "About Torvane");
    EXPECT_EQ(box.size(), QSize(298, 232));
    EXPECT_FALSE(box.isVisible()) << "created hidden";
    struct Label {
        const char* name;
        QRect geometry;
        const char* text;  // null: ours to word
    };
    // Positions are relative to Panel1, which the loop checks is the parent of each label.
    const Label labels[] = {
        {"ProductName", {80, 16, 160, 13}, "Arkwend(TM) Torvane"},
        {"Version", {128, 40, 53, 13}, "Version 1.0"},
        {"Copyright", {16, 72, 201, 13}, nullptr},
        {"Label1", {16, 88, 211, 13}, nullptr},
        {"Label2", {16, 112, 173, 13}, nullptr},
        {"Comments", {16, 136, 238, 26}, nullptr},
    };
    for (const Label& l : labels) {
        auto* label = box.findChild<QLabel*>(QLatin1String(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        // At its place and size, wider only where the text needs it.
        EXPECT_EQ(label->pos(), l.geometry.topLeft()) << l.name;
        EXPECT_EQ(label->height(), l.geometry.height()) << l.name;
        EXPECT_GE(label->width(), l.geometry.width()) << l.name;
        // A label on one line may grow with its font, but only to the right and only so far. The
        // panel is 281 pixels wide, so its columns run from 0 to 280. QRect::right() is the last
        // column inside the label, and the limit of 279 keeps column 280 clear: a label at x 16
        // may be at most 264 wide.
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << l.name << " cuts its text";
            EXPECT_LE(label->geometry().right(), 281 - 2) << l.name << " runs out of the panel";
        } else {
            // A wrapping label keeps its width exactly, because the height its text needs follows
            // from that width.
            EXPECT_EQ(label->width(), l.geometry.width()) << l.name;
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << l.name << " needs more than its two lines";
        }
        EXPECT_EQ(label->parentWidget()->objectName(), "Panel1") << l.name;
        if (l.text != nullptr) {
            EXPECT_EQ(label->text(), l.text);
        } else {
            EXPECT_FALSE(label->text().isEmpty()) << l.name;
        }
    }
    // The loop picks its rule by what each label says of itself, so the wrapping of this one is
    // pinned here.
    EXPECT_TRUE(box.findChild<QLabel*>("Comments")->wordWrap());
    EXPECT_TRUE(box.findChild<QLabel*>("Comments")->text().contains(".example"));
    EXPECT_EQ(box.findChild<QWidget*>("Panel1")->geometry(), QRect(8, 8, 281, 169));
    auto* icon = box.findChild<QLabel*>("ProgramIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(1, 1, 64, 64));
    EXPECT_FALSE(icon->pixmap().isNull());
    auto* ok = box.findChild<QPushButton*>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(120, 186, 65, 33));
    EXPECT_EQ(ok->text(), "OK");
    // The next test sends Enter to the dialog itself, which passes it on to its default button.
    EXPECT_TRUE(ok->isDefault());
}

TEST(AboutBox, HelpAboutShowsItModallyAndEnterClosesIt) {
    Tbrixen window;
    // Declared after its parent, the box is destroyed first and takes itself off the window's list
    // of children. In the other order the window would delete an object on the stack.
    TAboutBox box(&window);  // as the program makes it
    window.setAboutBox(&box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* about = window.findChild<QAction*>("About1");
    ASSERT_NE(about, nullptr);

    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // Fresh in each round, so that nothing noted at the first showing can satisfy the checks
        // of the second.
        QWidget* modal = nullptr;
        QWidget* focus = nullptr;
        QWindow* transientFor = nullptr;
        QString title;
        // Once the dialog runs: note what is shown, then press Enter in it.
        QTimer::singleShot(50, [&] {
            modal = QApplication::activeModalWidget();
            focus = QApplication::focusWidget();
            if (modal != nullptr) {
                title = modal->windowTitle();
                transientFor = modal->windowHandle()->transientParent();
                QTest::keyClick(modal, Qt::Key_Return);
            }
        });
        // Should Enter not close it, the test closes it so as not to hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &box, &QDialog::reject);
        guard.start(3000);
        about->trigger();
        // A single-shot timer is no longer active once it has fired, so this must be asked before
        // stop(). Closing by the guard would also leave the result at Rejected.
        EXPECT_TRUE(guard.isActive()) << "Enter did not close the about box";
        guard.stop();
        EXPECT_EQ(modal, &box);
        EXPECT_EQ(title, "About Torvane");
        EXPECT_EQ(transientFor, window.windowHandle()) << "the box belongs to the main window";
        EXPECT_EQ(focus != nullptr ? focus->objectName() : QString(), "OKButton");
        EXPECT_EQ(box.result(), QDialog::Accepted);
        EXPECT_FALSE(box.isVisible());
    }
}

}  // namespace
}  // namespace torvane::app
