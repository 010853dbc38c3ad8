/*
 * Checks how the cell grid turns coordinates into cells and how its marking operations fill them.
 * The address tests write through one pair of coordinates and scan the whole grid for the mark,
 * while the marking tests draw one rectangle or line on a 6 by 10 grid and compare gridText's
 * picture of it. Tests build their own grids, so no state passes from one to the next.
 */
#include "generator/cell_grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace torvane {
namespace {

// One row of the address table: coordinates to write through, and the cell that must receive the
// mark. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Address {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    int cellX;  // the cell addressed, or -1 for none
    int cellY;
};

class CellAddressTest : public ::testing::TestWithParam<Address> {};

// Writes a mark through the coordinates and finds where it landed.
TEST_P(CellAddressTest, WritesLandOnTheAddressedCell) {
    const Address& row = GetParam();
    IntArray grid(24, 32);
    grid.fill(markEmpty);
    grid.set(row.x, row.y, markRoom);
    int found = 0;
    // The scan uses coordinates within the grid, so a mark on a wrong cell is found as well as a
    // missing one.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (grid.get(x, y) == markRoom) {
                ++found;
                EXPECT_EQ(x, row.cellX);
                EXPECT_EQ(y, row.cellY);
            }
        }
    }
    EXPECT_EQ(found, row.cellX < 0 ? 0 : 1);
    EXPECT_EQ(grid.get(row.x, row.y), row.cellX < 0 ? markEmpty : markRoom);
}

// The expected cells follow from remainders that keep the coordinate's sign, combined as row * 24
// + column. For (-1, 5) that is 5 * 24 - 1 = 119, column 23 of row 4; for (INT32_MIN, 5) the
// column's remainder is -8, giving 112, column 16 of row 4. A negative result, as for (-1, 0), is
// no cell. INT32_MIN is a multiple of 32, so as a row it lands on row 0, while INT32_MIN + 1
// leaves -31 and reaches nothing.
INSTANTIATE_TEST_SUITE_P(
    Grid24x32, CellAddressTest,
    ::testing::Values(Address{"origin", 0, 0, 0, 0}, Address{"wrapsColumn24", 24, 0, 0, 0},
                      Address{"wrapsBoth", 25, 33, 1, 1},
                      Address{"negativeColumnReachesRowAbove", -1, 5, 23, 4},
                      Address{"minus24IsColumn0", -24, 5, 0, 5},
                      Address{"negativeColumnInRow0IsNoCell", -1, 0, -1, -1},
                      Address{"negativeRowIsNoCell", 3, -1, -1, -1},
                      Address{"mostNegativeColumn", INT32_MIN, 5, 16, 4},
                      Address{"largestCoordinates", INT32_MAX, INT32_MAX, 7, 31},
                      Address{"rowDividesOut", 0, INT32_MIN, 0, 0},
                      Address{"nearlyMostNegativeRow", 0, INT32_MIN + 1, -1, -1}),
    [](const auto& info) { return info.param.name; });

TEST(CellGridTest, ReadsOfNoCellGiveEmptyWhateverTheGridHolds) {
    IntArray grid(24, 32);
    grid.fill(markRoom);
    EXPECT_EQ(grid.get(-1, 0), markEmpty);
    EXPECT_EQ(grid.get(3, -1), markEmpty);
    // 1 * 24 - 1 = 23 is the last cell of row 0, so this negative column does reach a cell.
    EXPECT_EQ(grid.get(-1, 1), markRoom);
}

TEST(CellGridTest, RejectsSizesWithNoCells) {
    for (const auto& [w, h] :
         {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{INT32_MAX, INT32_MAX}}) {
        EXPECT_THROW(IntArray(w, h), std::invalid_argument) << w << " x " << h;
    }
}

// The grid as rows of characters; small grids so a failure shows the picture.
struct Marking {
    const char* name;
    bool rect;  // fillRect, else line
    // fillRect leaves out the larger corner, so 1 to 3 marks columns 1 and 2; line includes both
    // ends, so 1 to 4 marks four cells.
    int x1, y1, x2, y2;
    const char* picture;
};

class CellMarkingTest : public ::testing::TestWithParam<Marking> {};

TEST_P(CellMarkingTest, MarksTheExpectedCells) {
    const Marking& row = GetParam();
    IntArray grid(6, 10);
    grid.fill(markEmpty);
    if (row.rect) {
        grid.fillRect(row.x1, row.y1, row.x2, row.y2, markRoom);
    } else {
        grid.line(row.x1, row.y1, row.x2, row.y2, markRoom);
    }
    EXPECT_EQ(gridText(grid), row.picture);
}

// Cells past an edge wrap by remainder: the rectangle from column 4 to 7 marks 4, 5 and 6, and 6 %
// 6 puts the last in column 0. The line over rows 8 to 11 marks rows 8, 9, 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Operations, CellMarkingTest,
    ::testing::Values(
        Marking{"rectCornersInAnyOrder", true, 3, 5, 1, 2,
                "      \n      \n XX   \n XX   \n XX   \n      \n      \n      \n      \n      "},
        Marking{"rectOfNoWidth", true, 4, 1, 4, 9,
                "      \n      \n      \n      \n      \n      \n      \n      \n      \n      "},
        Marking{"rectWrapsPastTheLastColumn", true, 4, 1, 7, 2,
                "      \nX   XX\n      \n      \n      \n      \n      \n      \n      \n      "},
        Marking{"roomFrom20To40By0To20", true, 2, 0, 4, 2,
                "  XX  \n  XX  \n      \n      \n      \n      \n      \n      \n      \n      "},
        // 2 to 4 cells each way (rooms) take overlapping stores; the last row
        // and the last column are reached, and 5 cells or 1 cell either way are not rooms.
        Marking{"room3By3", true, 1, 2, 4, 5,
                "      \n      \n XXX  \n XXX  \n XXX  \n      \n      \n      \n      \n      "},
        Marking{"room4By2", true, 2, 7, 6, 9,
                "      \n      \n      \n      \n      \n      \n      \n  XXXX\n  XXXX\n      "},
        Marking{"room2By4", true, 0, 6, 2, 10,
                "      \n      \n      \n      \n      \n      \nXX    \nXX    \nXX    \nXX    "},
        Marking{"room4By4", true, 2, 3, 6, 7,
                "      \n      \n      \n  XXXX\n  XXXX\n  XXXX\n  XXXX\n      \n      \n      "},
        Marking{"room3By2CornersSwapped", true, 4, 4, 1, 2,
                "      \n      \n XXX  \n XXX  \n      \n      \n      \n      \n      \n      "},
        Marking{"room5By3RowByRow", true, 0, 0, 5, 3,
                "XXXXX \nXXXXX \nXXXXX \n      \n      \n      \n      \n      \n      \n      "},
        Marking{"room2By5", true, 3, 2, 5, 7,
                "      \n      \n   XX \n   XX \n   XX \n   XX \n   XX \n      \n      \n      "},
        Marking{"room1By3", true, 3, 1, 4, 4,
                "      \n   X  \n   X  \n   X  \n      \n      \n      \n      \n      \n      "},
        Marking{"verticalLineBothEnds", false, 2, 7, 2, 3,
                "      \n      \n      \n  X   \n  X   \n  X   \n  X   \n  X   \n      \n      "},
        Marking{"horizontalLineReversed", false, 4, 1, 1, 1,
                "      \n XXXX \n      \n      \n      \n      \n      \n      \n      \n      "},
        Marking{"singleCell", false, 5, 5, 5, 5,
                "      \n      \n      \n      \n      \n     X\n      \n      \n      \n      "},
        Marking{"slantedLineSetsNothing", false, 1, 1, 2, 2,
                "      \n      \n      \n      \n      \n      \n      \n      \n      \n      "},
        Marking{"lineWrapsPastTheLastRow", false, 0, 8, 0, 11,
                "X     \nX     \n      \n      \n      \n      \n      \n      \nX     \nX     "}),
    [](const auto& info) { return info.param.name; });

// No int lies beyond INT32_MAX, so a loop that waits for its counter to pass an included end there
// would overflow. Both lines must finish after two cells.
TEST(CellGridTest, RunsThatEndAtTheLargestCoordinateStop) {
    IntArray grid(6, 10);
    grid.fill(markEmpty);
    grid.line(0, INT32_MAX - 1, 0, INT32_MAX, markRoom);
    grid.line(INT32_MAX - 1, 0, INT32_MAX, 0, markHorizontal);
    // INT32_MAX leaves remainder 7 of 10 rows and 1 of 6 columns.
    EXPECT_EQ(grid.get(0, 6), markRoom);
    EXPECT_EQ(grid.get(0, 7), markRoom);
    EXPECT_EQ(grid.get(0, 0), markHorizontal);
    EXPECT_EQ(grid.get(1, 0), markHorizontal);
}

TEST(CellGridTest, FillSetsEveryCell) {
    IntArray grid(3, 2);
    grid.fill(markJunction);
    EXPECT_EQ(gridText(grid), "+++\n+++");
}

// A new grid holds its starting value in every cell, on the grid's own
// storage and on the heap (a grid larger than the generator's).
TEST(CellGridTest, NewGridsHoldTheirStartingValue) {
    for (const auto& [w, h] : {std::pair{3, 2}, std::pair{24, 32}, std::pair{25, 40}}) {
        const IntArray zeros(w, h);
        const IntArray empty(w, h, markEmpty);
        const std::string expected = gridText(empty);
        // There are w * h characters and h - 1 line breaks: a 3 by 2 grid gives 7.
        EXPECT_EQ(expected.size(), static_cast<std::size_t>(w * h + h - 1)) << w << " x " << h;
        EXPECT_EQ(expected.find_first_not_of(" \n"), std::string::npos) << w << " x " << h;
        // gridText shows a cell of value 0 as a question mark, which keeps it distinct from the
        // blank of markEmpty.
        EXPECT_EQ(gridText(zeros).find_first_not_of("?\n"), std::string::npos) << w << " x " << h;
        EXPECT_EQ(zeros.get(w - 1, h - 1), 0);
    }
}

}  // namespace
}  // namespace torvane
