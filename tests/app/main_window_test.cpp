// The real main window on the offscreen platform: start-up, the number field
// with Make, Previous and Next, repaints, Enter, the wait cursor, the layout,
// the menus, the titles and the place on the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/window_placement.h"
#include "generator/dungeon.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// The whole vectors are compared, not just their last entries, so a second make or another map
// before map 1 would fail here too.
TEST_F(WindowTest, AtStartMap1IsShownWithoutAClick) {
    showWindow();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(names_, std::vector<std::string>{"kvDun1.gif"});
    EXPECT_EQ(shownName(), "kvDun1.gif");
    EXPECT_EQ(window_->mapPicture()->creator, "Quendle Arkwend(TM) Torvane");
    EXPECT_EQ(field()->text(), "1");
    // Stops the test on a null pointer, as the next check reads through it.
    ASSERT_NE(window_->mapDraw(), nullptr);
    // A loose floor: it tells a drawn map from an empty or barely started list without fixing the
    // exact number of commands.
    EXPECT_GT(window_->mapDraw()->commandCount, 100);
}

// Calls show() itself instead of showWindow(), because the checks concern the moment after the
// show and before the event loop has run the queued call.
TEST_F(WindowTest, TheFirstMapIsMadeByACallQueuedAtTheFirstShowAndNotByAPaint) {
    window_->show();
    // Painted at once, before the queued call has run: the view is white.
    child("PaintBox1")->repaint();
    // Both checks must come before processUntil(), which lets the queued call run. Together they
    // show that the paint neither called the generator nor set a picture.
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(window_->mapPicture(), nullptr);
    ASSERT_TRUE(processUntil([this] { return window_->mapPicture() != nullptr; }));
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    // Shown again, it makes no second first map.
    window_->hide();
    window_->show();
    // Gives a first make wrongly queued by the second show the time to run; without this wait the
    // check below could pass too early.
    settle();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
}

TEST_F(WindowTest, ThePaintBoxShowsTheMapAtNaturalSize) {
    showWindow();
    QWidget* box = child("PaintBox1");
    settle();  // let the first paints finish
    // QImage's comparison also takes the format into account, so the grab is brought to RGB32
    // before it is compared with the rendered sheet.
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, renderSheet(*window_->mapPicture()));
}

TEST_F(WindowTest, RepaintsReplayThePictureWithoutMakingTheMapAgain) {
    showWindow();
    // Kept only for its address, which the last check compares. A new picture could by chance land
    // at the same address, so made_ is checked as well.
    const platform::Picture* picture = window_->mapPicture();
    QWidget* box = child("PaintBox1");
    for (int i = 0; i < 3; ++i) {
        box->repaint();
        window_->repaint();
    }
    // Hiding and showing makes the platform ask for a full paint, a different way into the paint
    // code than the repaint() calls above.
    window_->hide();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    settle();
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(window_->mapPicture(), picture);
}

TEST_F(WindowTest, EnterInTheNumberFieldMakesNoMap) {
    showWindow();
    for (const char* name : {"MakeButton", "PrevButton", "NextButton"}) {
        auto* button = child<QPushButton>(name);
        // In Qt a default or auto-default button can be pressed by Enter while another widget has
        // the focus, so both properties have to be off.
        EXPECT_FALSE(button->isDefault()) << name;
        EXPECT_FALSE(button->autoDefault()) << name;
    }
    field()->setFocus();
    // The typed 7 replaces the 1 in the field; without the selection the text would become 17 or
    // 71. As 7 is not the map on show, an unwanted make would be noticed.
    field()->selectAll();
    QTest::keyClicks(field(), "7");
    // Return on the main keyboard and Enter on the keypad are different key codes in Qt, so both
    // are sent.
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(field()->text(), "7");
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

// One row of the number field's cases: the text in the field, the button
// pressed, then the field's text and the map made.
struct FieldCase {
    const char* name;
    const char* text;
    const char* button;
    // Make leaves the text as typed, while Previous and Next write their result into the field.
    const char* fieldAfter;
    // Can differ from the number in the field: Next from -5 shows -4 but makes map 1.
    std::int32_t map;
};
// GoogleTest finds this function through the namespace of FieldCase and prints the row's name in
// its messages instead of the struct's raw contents.
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

// WindowTest is already a test fixture, so only the parameter interface is added, not
// TestWithParam, which would bring in a second testing::Test base.
class FieldTest : public WindowTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTest, MakesTheMapOfTheNumber) {
    const FieldCase& c = GetParam();
    showWindow();
    // Drops the records of map 1 made at start-up, so that afterwards the vectors hold just what
    // the one click caused.
    made_.clear();
    names_.clear();
    waitCursorWhileMaking_.clear();
    field()->setText(QString::fromUtf8(c.text));
    click(c.button);
    EXPECT_EQ(field()->text().toStdString(), c.fieldAfter);
    EXPECT_EQ(made_, std::vector<std::int32_t>{c.map});
    const std::string name = "kvDun" + std::to_string(c.map) + ".gif";
    EXPECT_EQ(shownName(), name);
    // The generator drew that name on the sheet.
    EXPECT_NE(window_->mapPicture()->toText().find(" " + name + "\n"), std::string::npos);
    // One entry for each make, true if the wait cursor was set while the generator ran. The next
    // line checks that the cursor was taken off again afterwards.
    EXPECT_EQ(waitCursorWhileMaking_, std::vector<bool>{true});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Leading spaces and a sign are accepted, reading stops at the first other character, and text
// without digits counts as 0. Make raises numbers below 1 to map 1 but has no ceiling. Next limits
// its result to 1000001 and has no floor for the field: -5 gives -4. Previous has a floor of 1 and
// no ceiling: 5000000 gives 4999999. The rows with 2147483647 and -2147483648 check that adding or
// subtracting 1 does not overflow at the ends of 32 bits.
const FieldCase fieldCases[] = {
    {"Seven", "7", "MakeButton", "7", 7},
    {"EmptyMakesMap1", "", "MakeButton", "", 1},
    {"LettersMakeMap1", "abc", "MakeButton", "abc", 1},
    {"ZeroMakesMap1", "0", "MakeButton", "0", 1},
    {"SpacesSignAndTrailingText", "  +12x", "MakeButton", "  +12x", 12},
    {"LargeNumberUnchanged", "5000000", "MakeButton", "5000000", 5000000},
    {"NextClampsToTheCeiling", "5000000", "NextButton", "1000001", 1000001},
    {"PreviousFromALargeNumber", "5000000", "PrevButton", "4999999", 4999999},
    {"PreviousStaysAt1", "1", "PrevButton", "1", 1},
    {"NextStaysAtTheCeiling", "1000001", "NextButton", "1000001", 1000001},
    {"NextFromMinus5ShowsMinus4", "-5", "NextButton", "-4", 1},
    {"PreviousFromMinus5Shows1", "-5", "PrevButton", "1", 1},
    {"NextFromTheHighestClamps", "2147483647", "NextButton", "1000001", 1000001},
    {"PreviousFromTheLowestClamps", "-2147483648", "PrevButton", "1", 1},
    {"PreviousReadsTheFieldLikeMake", " 8 apples", "PrevButton", "7", 7},
};

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(NumberField, FieldTest, ::testing::ValuesIn(fieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AFailedMakeRestoresTheCursorAndKeepsTheMapOnShow) {
    showWindow();
    field()->setText("7");
    // Makes the next call of the generator fail, and just that one: the second click below
    // succeeds without resetting it.
    failNext_ = true;
    click("MakeButton");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Stops here on a wrong count, since the next line reads errors_[0].
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains("out of drawing paper")) << errors_[0].toStdString();
    EXPECT_EQ(shownName(), "kvDun1.gif");
    // The window goes on.
    click("MakeButton");
    EXPECT_EQ(shownName(), "kvDun7.gif");
    // A failed call is recorded too, so 7 appears twice: once for the failure and once for the
    // click that worked.
    EXPECT_EQ(made_, (std::vector<std::int32_t>{1, 7, 7}));
}

// With no picture after the failure, a paint that made a missing map itself would fail again and
// again, with an error each time.
TEST_F(WindowTest, AFailedFirstMakeIsReportedOnceAndNotRetriedOnEveryPaint) {
    failNext_ = true;
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The first make is a queued call, so its error arrives only once events are processed.
    ASSERT_TRUE(processUntil([this] { return !errors_.isEmpty(); }));
    child("PaintBox1")->repaint();
    settle();
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_EQ(made_, std::vector<std::int32_t>{1});
    EXPECT_EQ(window_->mapPicture(), nullptr);
    // The field still holds 1, so Make tries the same map again, this time with success.
    click("MakeButton");
    EXPECT_EQ(shownName(), "kvDun1.gif");
}

TEST_F(WindowTest, TheButtonRowFitsItsControlsAndTheFieldATenDigitNumber) {
    showWindow();
    QWidget* row = child("SpeedPanel");
    const char* order[] = {"SaveBtn",    "ExitBtn",    "Label1",     "dungeonNo",
                           "MakeButton", "PrevButton", "NextButton", "RandomButton"};
    // The first free x after the controls checked so far. QRect::right() is the last column inside
    // the rectangle, hence the + 1 below: a control at x 10 and 31 wide has right() 40, and the
    // next may start at 41.
    int right = 0;
    for (const char* name : order) {
        QWidget* control = child(name);
        // Positions are relative to the parent, so the comparisons below mean something only when
        // the controls share this row.
        EXPECT_EQ(control->parentWidget(), row) << name;
        EXPECT_GE(control->x(), right) << name << " overlaps the control before it";
        EXPECT_TRUE(row->rect().contains(control->geometry())) << name << " sticks out";
        right = control->geometry().right() + 1;
    }
    EXPECT_EQ(row->height(), 38);
    EXPECT_EQ(child("SaveBtn")->size(), QSize(31, 31));
    EXPECT_EQ(child("ExitBtn")->size(), QSize(31, 31));
    EXPECT_EQ(child("RandomButton")->size(), QSize(31, 31));
    EXPECT_EQ(child("MakeButton")->size(), QSize(81, 23));
    EXPECT_EQ(child("PrevButton")->size(), QSize(61, 23));
    EXPECT_EQ(child("NextButton")->size(), QSize(54, 23));

    // The text area of the field holds the widest numbers, sign and all.
    auto* number = field();
    QStyleOptionFrame option;
    option.initFrom(number);
    // initFrom() does not set the frame's line width. Left at 0, the contents rectangle would
    // include the frame and the field would seem wider than it is.
    option.lineWidth = number->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, number);
    const QRect text = number->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, number)
                           .marginsRemoved(number->textMargins());
    for (const char* widest : {"1000001", "2147483647", "-2147483648"}) {
        EXPECT_LE(number->fontMetrics().horizontalAdvance(QLatin1String(widest)) + 4, text.width())
            << widest;
    }
}

TEST_F(WindowTest, TheRowStaysAboveTheViewAsWideAsTheWindowAndOnlyTheMapScrolls) {
    showWindow();
    QWidget* row = child("SpeedPanel");
    QWidget* view = child("PaintBox1");
    auto* scroller = window_->findChild<QScrollArea*>("MapScroller");
    ASSERT_NE(scroller, nullptr);
    // The small size must come last: the checks after the loop rely on the window being too low
    // for the view of 680 pixels.
    for (const QSize size : {QSize(1300, 740), QSize(560, 400)}) {
        SCOPED_TRACE(size.width());
        window_->resize(size);
        settle();
        EXPECT_EQ(row->width(), window_->centralWidget()->width());
        EXPECT_EQ(window_->centralWidget()->width(), window_->width());
        // Scrolled to the end both ways, a row that was part of the scrolled area would have
        // moved. Where the map fits, the maximum is 0 and nothing scrolls.
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
        settle();
        EXPECT_EQ(row->mapTo(window_.get(), QPoint(0, 0)), QPoint(0, window_->menuBar()->height()))
            << "the row moved";
        EXPECT_EQ(view->size(), QSize(500, 680)) << "the view keeps its size and scrolls";
    }
    // Narrow and short, the map is scrolled: only a part of it shows.
    EXPECT_LT(view->visibleRegion().boundingRect().height(), 680);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
}

// The screen's available area, the size the window wants, and where it opens.
struct PlacementCase {
    const char* name;
    QRect available;
    QSize wanted;
    // In the order left, top, right, bottom. The sizes in a row are without this frame, while
    // framePosition is the corner of the frame itself.
    QMargins frame;
    QPoint framePosition;
    QSize size;
};
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, AtTheDescribedPlaceWhenItFitsElseCentredAndNeverLargerThanTheScreen) {
    const PlacementCase& c = GetParam();
    const WindowPlacement place = placeWindow(c.wanted, c.frame, c.available, QPoint(433, 7));
    EXPECT_EQ(place.framePosition, c.framePosition);
    EXPECT_EQ(place.size, c.size);
    // The outer rectangle, rebuilt from the inner size and the margins: 500 by 704 with margins 2,
    // 30, 2, 2 gives 504 by 736.
    const QRect outer(place.framePosition, place.size + QSize(c.frame.left() + c.frame.right(),
                                                              c.frame.top() + c.frame.bottom()));
    EXPECT_TRUE(c.available.contains(outer)) << "the frame sticks out of the screen";
}

// LaptopWithAPanel: the frame takes 32 of the 736 pixels, leaving a height of 704; the outer width
// is 504, so x is (1366 - 504) / 2 = 431, and y is the area's top, 32. NarrowScreenCentres: 433 +
// 500 exceeds 800, so both directions are centred, at 150 and 65. SecondScreenToTheRight: (433, 7)
// lies outside an area that starts at x 1920, so x is 1920 + (1280 - 500) / 2 = 2310.
const PlacementCase placementCases[] = {
    {"LargeScreen", {0, 0, 1920, 1080}, {500, 770}, {}, {433, 7}, {500, 770}},
    {"LargeScreenWithFrame", {0, 0, 1920, 1080}, {500, 770}, {2, 30, 2, 2}, {433, 7}, {500, 770}},
    {"LaptopShrinksAndCentres", {0, 0, 1366, 768}, {500, 770}, {}, {433, 0}, {500, 768}},
    {"LaptopWithAPanel", {0, 32, 1366, 736}, {500, 770}, {2, 30, 2, 2}, {431, 32}, {500, 704}},
    {"NarrowScreenCentres", {0, 0, 800, 900}, {500, 770}, {}, {150, 65}, {500, 770}},
    {"TinyScreen", {0, 0, 683, 384}, {500, 770}, {}, {92, 0}, {500, 384}},
    {"SecondScreenToTheRight", {1920, 0, 1280, 1024}, {500, 770}, {}, {2310, 127}, {500, 770}},
};

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest, ::testing::ValuesIn(placementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, OnALaptopScreenTheWholeWindowFits) {
    showWindow();
    const QRect screen = window_->screen()->availableGeometry();
    // The test depends on this size: at 768 pixels the screen is lower than the 770 wanted in the
    // placement cases above, so the window has to shrink.
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the tests' screen";
    EXPECT_TRUE(screen.contains(window_->frameGeometry()));
    EXPECT_GE(window_->width(), 500);
}

TEST_F(WindowTest, CaptionsFontsAndHints) {
    // The captions, with the mnemonics Alt+D and Alt+M.
    EXPECT_EQ(child<QLabel>("Label1")->text(), "&Dungeon:");
    // The mnemonic of a label moves the focus to its buddy, so without this link Alt+D would not
    // reach the field.
    EXPECT_EQ(child<QLabel>("Label1")->buddy(), field());
    EXPECT_EQ(child<QPushButton>("MakeButton")->text(), "&Make");
    EXPECT_EQ(child<QPushButton>("PrevButton")->text(), "<-");
    EXPECT_EQ(child<QPushButton>("NextButton")->text(), "->");
    for (const char* name : {"Label1", "dungeonNo", "MakeButton", "PrevButton", "NextButton"}) {
        const QFont font = child(name)->font();
        // pixelSize() is -1 for a font sized in points, so this also checks that the size was set
        // in pixels.
        EXPECT_EQ(font.pixelSize(), 17) << name;
        EXPECT_TRUE(font.bold()) << name;
    }
    // The tool tips name the keys.
    EXPECT_EQ(child("SaveBtn")->toolTip(), "Save (Ctrl+S)");
    EXPECT_EQ(child("ExitBtn")->toolTip(), "Exit (Ctrl+Q)");
    EXPECT_EQ(child("PrevButton")->toolTip(), "Previous map (PgUp)");
    EXPECT_EQ(child("NextButton")->toolTip(), "Next map (PgDown)");
    EXPECT_EQ(child("SaveBtn")->statusTip(), "");
    EXPECT_EQ(child("RandomButton")->toolTip(), "A random map (Ctrl+R)");
    for (const char* name : {"SaveBtn", "ExitBtn", "RandomButton"}) {
        auto* button = child<QToolButton>(name);
        EXPECT_EQ(button->iconSize(), QSize(20, 20));
        EXPECT_FALSE(button->icon().pixmap(20, 20, QIcon::Normal).isNull()) << name;
        // Compared as images, because QPixmap has no comparison of its contents.
        EXPECT_NE(button->icon().pixmap(20, 20, QIcon::Normal).toImage(),
                  button->icon().pixmap(20, 20, QIcon::Disabled).toImage())
            << name << " has a disabled image of its own";
    }
    EXPECT_FALSE(window_->windowIcon().isNull());
}

TEST_F(WindowTest, TheMenusHoldEveryCommandWithItsMnemonicAndKey) {
    struct Item {
        const char* text;
        QKeySequence key;
    };
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {"&File",
         {{"&Save...", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"&Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
          {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
          {"Recent &maps", QKeySequence()},
          {"E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"&View",
         {{"Zoom &in", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
          {"Zoom &out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
          {"&Actual size", QKeySequence(Qt::CTRL | Qt::Key_0)},
          {"&Fit to window", QKeySequence(Qt::CTRL | Qt::Key_9)},
          {"Room &key", QKeySequence(Qt::Key_F2)}}},
        {"&Go",
         {{"&Back", QKeySequence(Qt::ALT | Qt::Key_Left)},
          {"&Forward", QKeySequence(Qt::ALT | Qt::Key_Right)},
          {"&Random map", QKeySequence(Qt::CTRL | Qt::Key_R)}}},
        {"&Help", {{"&About...", QKeySequence()}}},
    };
    const QList<QAction*> top = window_->menuBar()->actions();
    // The loops below index the menu bar and the table with the same counter, so the sizes must
    // agree first.
    ASSERT_EQ(top.size(), std::size(menus));
    for (std::size_t m = 0; m < std::size(menus); ++m) {
        SCOPED_TRACE(menus[m].title);
        EXPECT_EQ(top[m]->text(), menus[m].title);
        ASSERT_NE(top[m]->menu(), nullptr);
        QList<QAction*> items = top[m]->menu()->actions();
        // Separators are actions too and would shift the indexes against the table. The list is a
        // copy, so the menu itself keeps them.
        items.removeIf([](QAction* a) { return a->isSeparator(); });
        ASSERT_EQ(items.size(), menus[m].items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->text(), menus[m].items[i].text);
            // A command without a key has an empty sequence, which equals the empty QKeySequence
            // in the table.
            EXPECT_EQ(items[i]->shortcut(), menus[m].items[i].key) << menus[m].items[i].text;
        }
    }
    EXPECT_EQ(window_->findChild<QAction*>("About1")->text(), "&About...");
}

TEST_F(WindowTest, TheTitleShowsTheMapOnShowAndTheCommandsNameTheMapTheyMake) {
    // Before the first show there is no map yet, so the title is the bare name.
    EXPECT_EQ(window_->windowTitle(), "Torvane");
    showWindow();
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun1");
    field()->setText("42");
    click("MakeButton");
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun42");
    // Looks the action up by its object name and reads its text anew at each call, as the texts
    // change with the field.
    auto text = [this](const char* action) {
        return window_->findChild<QAction*>(QLatin1String(action))->text().toStdString();
    };
    EXPECT_EQ(text("Save1"), "&Save...");
    EXPECT_EQ(text("Print1"), "&Print...");
    EXPECT_EQ(text("CopyMap"), "&Copy");
    // Typed, not made: the commands say which map they will make.
    field()->setText("12");
    // The title follows the map on show, not the field; typing changes just the commands and the
    // tool tip.
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun42");
    EXPECT_EQ(text("Save1"), "&Save map 12...");
    EXPECT_EQ(text("Print1"), "&Print map 12...");
    EXPECT_EQ(text("CopyMap"), "&Copy map 12");
    EXPECT_EQ(child("SaveBtn")->toolTip(), "Save map 12 (Ctrl+S)");
    // The same number written another way is the map on show.
    field()->setText(" +42x");
    EXPECT_EQ(text("Save1"), "&Save...");
}

TEST_F(WindowTest, TheZoomShowsInTheStatusBar) {
    showWindow();
    auto* zoom = window_->statusBar()->findChild<QLabel*>("ZoomLabel");
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->text(), "Zoom 100 %");
    window_->ZoomInClick();
    // Read with no event processing in between, so the label has to be updated within the call
    // itself.
    EXPECT_EQ(zoom->text(), "Zoom 125 %");
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    showWindow();
    click("ExitBtn");
    // Closing must hide the window without deleting it, as window_ is still used here.
    EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace torvane::app
