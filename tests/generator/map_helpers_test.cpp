/*
 * Checks the drawing helpers by comparing the text of the commands they record with lines worked
 * out by hand. Each test starts with a fresh generation and drawing list from the fixture, whose
 * offsets (5, 10) and scale 2 turn a map point into (x + 5) * 2, (y + 10) * 2 on the sheet. The
 * dump covers a whole list, so tests that loop over rows call restart() before each one, and a row
 * sees only its own commands. The expected strings fix the order, colour slot and width of the
 * strokes as well as their positions.
 */
#include "generator/map_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "map_state.h"

namespace torvane {
namespace {

using namespace torvane::testing;
using MapHelpersTest = MapStateTest;

// A colour's slot is its position in the order of adding, so a reordering changes what each number
// in the other expected strings means. The closing "draws 0" shows that the fixture hands over a
// list with no commands on it.
TEST_F(MapHelpersTest, InitSheetAddsTheElevenColoursInOrder) {
    EXPECT_EQ(draw->colorCount, 11);
    EXPECT_EQ(dumpText(*draw, 0),
              "color 0 255 255 255\ncolor 1 0 0 0\ncolor 2 255 0 0\ncolor 3 94 94 255\n"
              "color 4 170 170 0\ncolor 5 240 180 120\ncolor 6 0 255 0\ncolor 7 0 95 0\n"
              "color 8 0 128 74\ncolor 9 138 138 138\ncolor 10 192 192 192\ndraws 0\n");
    EXPECT_EQ(gen->colWhite, white);
    EXPECT_EQ(gen->colBlack, black);
    EXPECT_EQ(gen->colRed, red);
    EXPECT_EQ(gen->colGrey, grey);
    EXPECT_EQ(gen->colSilver, silver);
}

TEST_F(MapHelpersTest, InitSheetClearsTheOffsets) {
    // The fixture's generation already has offsets 5 and 10, so this second call has something to
    // clear. Map 0 then lands on sheet 0 until setSheetOffset restores them: (240 + 5) * 2 = 490
    // and (320 + 10) * 2 = 660.
    initSheet(*gen, 500, 680, 2);
    EXPECT_EQ(toSheetX(*gen, 0), 0);
    EXPECT_EQ(toSheetY(*gen, 0), 0);
    setSheetOffset(*gen, 5, 10);
    EXPECT_EQ(toSheetX(*gen, 0), 10);
    EXPECT_EQ(toSheetY(*gen, 0), 20);
    EXPECT_EQ(toSheetX(*gen, 240), 490);
    EXPECT_EQ(toSheetY(*gen, 320), 660);
}

TEST_F(MapHelpersTest, TransformWrapsInsteadOfOverflowing) {
    // The expected values are computed unsigned because signed overflow is undefined. Modulo 2^32
    // they come to 8 for x and 20 for y.
    EXPECT_EQ(toSheetX(*gen, INT32_MAX), static_cast<std::int32_t>((2147483647u + 5u) * 2u));
    EXPECT_EQ(toSheetY(*gen, INT32_MIN), static_cast<std::int32_t>((2147483648u + 10u) * 2u));
}

TEST_F(MapHelpersTest, ZeroLengthLineIsStillALine) {
    drawMapLine(*gen, 40, 10, 40, 10, gen->colBlack, gen->wallWidth);
    EXPECT_EQ(drawn(), "move 90 40 1\nline 90 40 1 3\n");
}

// The room covers sheet x 10 to 50 and y 20 to 80. The box runs from (9, 79) to (51, 21), so it
// gains one sheet unit at the left and right but loses one at the top and bottom, and it starts
// from the bottom left corner.
TEST_F(MapHelpersTest, RoomBoxIsWiderAndShorterThanTheRoom) {
    const auto room = roomAt(0, 0, 20, 30);
    fillRoomBox(*gen, *room, gen->colWhite);
    EXPECT_EQ(drawn(), "move 9 79 0\nbox 51 21 0\n");
}

// The same bounds as in the room box test give (9, 19) to (51, 81) here: the unit is one of the
// sheet, added after scaling, and the box starts from the top left corner.
TEST_F(MapHelpersTest, MapBoxGrowsOneUnitOnEverySide) {
    fillMapBox(*gen, 0, 0, 20, 30, gen->colSilver);
    EXPECT_EQ(drawn(), "move 9 19 10\nbox 51 81 10\n");
}

TEST_F(MapHelpersTest, Doors) {
    struct Row {
        const char* name;
        void (*door)(Generation&, std::int32_t, std::int32_t, bool, FeatureOwner);
        bool closed;
        const char* commands;
    };
    // Map (40, 55) is sheet (90, 130). The black stroke reaches 4 map units either way, 122 to
    // 138, and the white gap 2 units, 126 to 134. A closed door adds a black stroke of width 1
    // over the gap's length.
    const Row rows[] = {
        {"openVertical", drawDoorV, false,
         "move 90 122 1\nline 90 138 1 3\nmove 90 126 0\nline 90 134 0 3\n"},
        {"closedVertical", drawDoorV, true,
         "move 90 122 1\nline 90 138 1 3\nmove 90 126 0\nline 90 134 0 3\n"
         "move 90 126 1\nline 90 134 1 1\n"},
        {"closedHorizontal", drawDoorH, true,
         "move 82 130 1\nline 98 130 1 3\nmove 86 130 0\nline 94 130 0 3\n"
         "move 86 130 1\nline 94 130 1 1\n"},
    };
    for (const Row& row : rows) {
        restart();
        row.door(*gen, 40, 55, row.closed, {});
        EXPECT_EQ(drawn(), row.commands) << row.name;
    }
}

TEST_F(MapHelpersTest, DoorLeafIsAGapThenAThinLeaf) {
    drawDoorLeaf(*gen, 3, 40, 7, 40);
    EXPECT_EQ(drawn(), doorLeaf(3, 40, 7, 40));
    // The literal repeats the check without doorLeaf, so a mistake in that helper's own arithmetic
    // cannot hide one in the drawing.
    EXPECT_EQ(drawn(), "move 16 100 0\nline 24 100 0 3\nmove 16 100 1\nline 24 100 1 1\n");
}

TEST_F(MapHelpersTest, PathOutlines) {
    struct Row {
        const char* name;
        std::vector<kvPoint> points;
        bool closed;
        int lines;
    };
    // An open path of n points has n - 1 lines and a closed one has n. A single closed point
    // therefore still gives one line of zero length, while an empty path gives none.
    const Row rows[] = {
        {"closedFourPoints", {{0, 0}, {0, 20}, {30, 20}, {30, 0}}, true, 4},
        {"closedFourPointsAnyShape", {{3, 1}, {9, 4}, {5, 11}, {-2, 6}}, true, 4},
        {"openFourPoints", {{3, 1}, {9, 4}, {5, 11}, {-2, 6}}, false, 3},
        {"closedFivePoints", {{3, 1}, {9, 4}, {5, 11}, {-2, 6}, {0, 0}}, true, 5},
        {"openThreePoints", {{0, 0}, {0, 20}, {30, 20}}, false, 2},
        {"openOnePoint", {{5, 5}}, false, 0},
        {"closedOnePoint", {{5, 5}}, true, 1},
        {"closedEmpty", {}, true, 0},
    };
    for (const Row& row : rows) {
        restart();
        Path path;
        for (const kvPoint& p : row.points) {
            path.add(p);
        }
        path.closed = row.closed;
        drawPath(*gen, path, gen->colBlack, gen->wallWidth);
        std::string expected;
        for (int i = 1; i <= row.lines; ++i) {
            const kvPoint from = row.points[static_cast<std::size_t>(i - 1)];
            // The remainder leads the last line of a closed path back to point 0. The empty row
            // has no lines, so the loop never divides by its size of zero.
            const kvPoint to = row.points[static_cast<std::size_t>(i) % row.points.size()];
            expected += mapLine(from.x, from.y, to.x, to.y, black, 3);
        }
        EXPECT_EQ(drawn(), expected) << row.name;
    }
}

TEST_F(MapHelpersTest, RoomNumberSitsInTheBlockCorner) {
    struct Row {
        int orientation;
        const char* text;
    };
    // A room of x 160 to 200, y 120 to 160.
    for (const Row& row : {Row{0, "text 334 264 2 0 7\n"}, Row{1, "text 334 328 2 0 7\n"},
                           Row{2, "text 396 328 2 0 7\n"}, Row{3, "text 396 264 2 0 7\n"},
                           Row{9, "text 396 264 2 0 7\n"}}) {
        restart();
        // roomAt only stores the orientation and leaves the bounds alone, so all rows share sheet
        // x 330 to 410 and y 260 to 340. The text stands 4 in from the left or top edge, 14 in
        // from the right and 12 up from the bottom; 9 is handled like 3.
        const auto room = roomAt(160, 120, 200, 160, row.orientation);
        drawRoomNumber(*gen, *room, 7);
        EXPECT_EQ(drawn(), row.text) << "orientation " << row.orientation;
    }
}

TEST_F(MapHelpersTest, RoomNumbersAreDecimal) {
    // Both ends of the one and two digits a map's numbers have, and numbers
    // past them.
    const struct {
        std::int32_t number;
        const char* text;
    } rows[] = {{1, "1"},
                {9, "9"},
                {10, "10"},
                {40, "40"},
                {99, "99"},
                {100, "100"},
                {0, "0"},
                {-3, "-3"},
                {INT32_MAX, "2147483647"},
                {INT32_MIN, "-2147483648"}};
    const auto room = roomAt(0, 0, 20, 20);
    for (const auto& row : rows) {
        restart();
        drawRoomNumber(*gen, *room, row.number);
        // This has to be an ASSERT, since the next line reads texts[0] and needs the entry to
        // exist.
        ASSERT_EQ(draw->textCount, 1) << row.number;
        EXPECT_STREQ(draw->texts[0].get(), row.text) << row.number;
        EXPECT_EQ(drawn(), std::string("text 14 24 2 0 ") + row.text + "\n") << row.number;
    }
}

TEST_F(MapHelpersTest, SheetTextsAreTheCreditLineThenTheName) {
    drawSheetTexts(*gen, "kvDun5.gif");
    EXPECT_EQ(drawn(),
              std::string("text 26 1 2 0 ") + creditLine + "\ntext 360 668 2 1 kvDun5.gif\n");
    // The comparison above takes the wording from creditLine itself and would pass for any text,
    // so these checks pin two parts of it.
    const std::string credit = creditLine;
    EXPECT_NE(credit.find("Torvane"), std::string::npos);
    EXPECT_NE(credit.find(".example"), std::string::npos);
}

}  // namespace
}  // namespace torvane
