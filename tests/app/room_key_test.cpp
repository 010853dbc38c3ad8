// The room key beside the map: View, Room key (F2) shows the room key file of
// the map on show, as torvane-cli writes it; a section chosen in the key
// marks its rooms on the map, and a room clicked on the map brings its
// section to the top of the key.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <algorithm>
#include <string>
#include <vector>

#include "app/room_key_panel.h"
#include "model/map_model.h"
#include "pictures/map_names.h"
#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// torvane-cli export N FILE.md, read back; at a level with `options`
// (--level L).
QString cliRoomKey(std::int32_t number, const QStringList& options = {}) {
    QTemporaryDir dir;
    return QString::fromUtf8(cliExport(number, dir.filePath("key.md"), options));
}

class RoomKeyTest : public ShownWindowTest {
  protected:
    QDockWidget* panel() const { return child<QDockWidget>("RoomKeyPanel"); }
    RoomKeyText* key() const { return child<RoomKeyText>("RoomKey"); }
    RoomMark* mark() const { return child<RoomMark>("RoomMark"); }
    QSpinBox* level() const { return child<QSpinBox>("RoomKeyLevel"); }
    void pressF2() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        settle();
    }
    void make(std::int32_t number) {
        field()->setText(QString::number(number));
        click("MakeButton");
        settle();
    }
    // The rooms' frames on the sheet, as the model of the map places them.
    std::vector<QRect> framesOf(std::int32_t number, const std::vector<int>& rooms) const {
        std::vector<QRect> frames;
        for (const model::Room& room : model::buildMapModel(number, exportName(number)).rooms) {
            if (std::find(rooms.begin(), rooms.end(), room.number) != rooms.end()) {
                frames.push_back(sheetRectOf(room));
            }
        }
        return frames;
    }
    QTextBlock headingOf(int room) const {
        for (QTextBlock b = key()->document()->firstBlock(); b.isValid(); b = b.next()) {
            const std::vector<int> rooms = roomsOfHeading(b.text());
            if (std::find(rooms.begin(), rooms.end(), room) != rooms.end()) {
                return b;
            }
        }
        return {};
    }
};

TEST_F(RoomKeyTest, F2ShowsTheKeyFileOfTheMapOnShowAndEveryMakeUpdatesIt) {
    EXPECT_FALSE(panel()->isVisible()) << "hidden at first";
    const int narrow = window_->width();
    pressF2();
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(key()->toPlainText(), cliRoomKey(1));
    EXPECT_GT(window_->width(), narrow) << "the window grows for the key";
    EXPECT_TRUE(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
    EXPECT_EQ(child<QScrollArea>("MapScroller")->viewport()->width() >= 500, true)
        << "the map keeps its room";
    make(42);
    EXPECT_EQ(key()->toPlainText(), cliRoomKey(42));
    EXPECT_EQ(panel()->windowTitle(), "Room key of kvDun42");
    // Made while hidden, shown when the key comes back.
    pressF2();
    EXPECT_FALSE(panel()->isVisible());
    make(1000001);
    pressF2();
    EXPECT_EQ(key()->toPlainText(), cliRoomKey(1000001));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(RoomKeyTest, TheLevelBesideTheKeyStocksItAsTheCommandLineDoesOnEveryMake) {
    pressF2();
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(level()->value(), 1) << "level 1 at first";
    EXPECT_EQ(level()->minimum(), 1);
    EXPECT_EQ(level()->maximum(), 10);
    const std::int32_t numbers[] = {1, 42, 1000001, 2147483647};
    const int levels[] = {1, 4, 10};
    for (const std::int32_t number : numbers) {
        SCOPED_TRACE(number);
        // A Make shows the new map's key at the level chosen for the last one.
        const int before = level()->value();
        make(number);
        EXPECT_EQ(key()->toPlainText(), cliRoomKey(number, {"--level", QString::number(before)}));
        QStringList keys;
        for (const int l : levels) {
            SCOPED_TRACE(l);
            level()->setValue(l);
            settle();
            keys << key()->toPlainText();
            EXPECT_EQ(keys.back(), cliRoomKey(number, {"--level", QString::number(l)}));
            EXPECT_TRUE(keys.back().contains(QStringLiteral(", level %1.\n").arg(l)));
        }
        // The same again, and every level other contents.
        for (std::size_t i = 0; i < std::size(levels); ++i) {
            level()->setValue(levels[i]);
            settle();
            EXPECT_EQ(key()->toPlainText(), keys[static_cast<qsizetype>(i)]) << levels[i];
        }
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(RoomKeyTest, TabReachesTheLevelAndTheArrowKeysChangeIt) {
    make(42);
    pressF2();
    child("MapScroller")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), level()) << focused()->objectName().toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(level());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Level of the room key");
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
    QTest::keyClick(level(), Qt::Key_Up);
    QTest::keyClick(level(), Qt::Key_Up);
    settle();
    EXPECT_EQ(level()->value(), 3);
    EXPECT_EQ(key()->toPlainText(), cliRoomKey(42, {"--level", "3"}));
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), key());
    // Alt+L, the label's key, goes back to the level.
    QTest::keyClick(focused(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(focused(), level());
    // Chosen while the key is hidden, shown when it comes back.
    pressF2();
    level()->setValue(7);
    pressF2();
    EXPECT_EQ(key()->toPlainText(), cliRoomKey(42, {"--level", "7"}));
}

TEST_F(RoomKeyTest, ASectionChosenInTheKeyMarksItsRoomsOnTheMap) {
    make(4);
    pressF2();
    struct Row {
        int room;                // a room the section names
        std::vector<int> rooms;  // every room it names
    };
    // Map 4's key has sections of one, two and three rooms.
    const Row rows[] = {{1, {1}}, {13, {12, 13}}, {5, {4, 5, 6}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.room);
        const QTextBlock heading = headingOf(row.room);
        ASSERT_TRUE(heading.isValid());
        // The cursor elsewhere, the section scrolled to the top of the key.
        key()->setTextCursor(QTextCursor(key()->document()));
        key()->verticalScrollBar()->setValue(heading.firstLineNumber());
        settle();
        // Clicked a little into the section's first line of text.
        const QPoint at =
            key()->cursorRect(QTextCursor(heading.next().next())).center() + QPoint(3, 0);
        QTest::mouseClick(key()->viewport(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_EQ(mark()->marked(), framesOf(4, row.rooms));
        EXPECT_TRUE(mark()->isVisible());
    }
    // A new map clears the mark.
    make(43);
    EXPECT_FALSE(mark()->isVisible());
}

TEST_F(RoomKeyTest, ARoomClickedOnTheMapBringsItsSectionToTheTopOfTheKey) {
    make(42);
    pressF2();
    auto* view = child("PaintBox1");
    for (const int room : {22, 3, 1}) {
        SCOPED_TRACE(room);
        const std::vector<QRect> frame = framesOf(42, {room});
        ASSERT_EQ(frame.size(), 1u);
        auto* scroller = child<QScrollArea>("MapScroller");
        scroller->ensureVisible(frame[0].center().x(), frame[0].center().y());
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {}, frame[0].center());
        settle();
        const QTextBlock heading = headingOf(room);
        ASSERT_TRUE(heading.isValid());
        EXPECT_EQ(key()->textCursor().block().text(), heading.text());
        // At the top of the key, unless the key ends before it could be.
        const QRectF shown = key()->cursorRect();
        EXPECT_LT(shown.top(), key()->viewport()->height() / 2) << shown.top();
        const std::vector<int> rooms = roomsOfHeading(heading.text());
        EXPECT_EQ(mark()->marked(), framesOf(42, rooms)) << "its whole section is marked";
    }
    // A click outside every room clears the mark.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(mark()->isVisible());
}

TEST(RoomKeyHeadings, NameTheRoomsOfTheirSection) {
    struct Row {
        const char* line;
        std::vector<int> rooms;
    };
    const Row rows[] = {
        {"## Room 4", {4}},
        {"## Rooms 2 and 3", {2, 3}},
        {"## Rooms 7, 8 and 9", {7, 8, 9}},
        {"## Room 12: a guard post for 3", {12}},
        {"## Rooms 10 and 11 (level 2)", {10, 11}},
        {"## Room 40", {40}},
        {"# kvDun42", {}},
        {"- west, 1.5 squares from the north end: door to room 6", {}},
        {"Room 5", {}},
        {"## Corridor A", {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(roomsOfHeading(QString::fromUtf8(row.line)), row.rooms) << row.line;
    }
}

}  // namespace
}  // namespace torvane::app
