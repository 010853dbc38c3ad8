/*
 * Checks the point list of Path and the rectangles that Room builds on it. Points go in through
 * add, which keeps the count and the bounds up to date, skips a repeat of the last point and
 * throws once 2000 are held. A Room is filled by its shape, pushed towards a corner of a 40 by 40
 * block and then moved to that block's place on the map. Those steps build on each other's result,
 * so their order and number matter; place has to give the same result in a single call.
 */
#include "generator/path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvane {

// googletest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace below, so it has to stay outside it. Without it a failed comparison would not show
// points as (x, y).
void PrintTo(const kvPoint& p, std::ostream* os) {
    *os << '(' << p.x << ", " << p.y << ')';
}

namespace {

// Only the first count entries are points of the path; the storage behind them can be larger.
std::vector<kvPoint> pointsOf(const Path& path) {
    return std::vector<kvPoint>(path.points.begin(), path.points.begin() + path.count);
}

// The empty bounds are inside out, with the minimum far above the maximum, so an ordinary first
// point replaces all four.
TEST(PathTest, NewPathIsEmptyWithRoomFor2000Points) {
    Path path;
    EXPECT_EQ(path.capacity, 2000);
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.closed, 0);
    EXPECT_EQ(path.minX, 1000001);
    EXPECT_EQ(path.maxX, -1000001);
    EXPECT_EQ(path.maxY, -1000001);
    EXPECT_EQ(path.minY, 1000001);
}

// Only the last point is compared: the second (1, 1) is dropped, but the one after (2, 2) is kept,
// which lets an outline return to an earlier point.
TEST(PathTest, AddSkipsOnlyARepeatOfTheLastPoint) {
    Path path;
    path.add(1, 1);
    path.add(1, 1);
    EXPECT_EQ(path.count, 1);
    path.add(2, 2);
    path.add(1, 1);
    EXPECT_EQ(path.count, 3);
    EXPECT_EQ(pointsOf(path), (std::vector<kvPoint>{{1, 1}, {2, 2}, {1, 1}}));
}

TEST(PathTest, BoundsFollowEveryPointAndTheTranslation) {
    Path path;
    path.add(3, -2);
    path.add(-7, 9);
    path.add(4, 0);
    EXPECT_EQ(path.minX, -7);
    EXPECT_EQ(path.maxX, 4);
    EXPECT_EQ(path.maxY, 9);
    EXPECT_EQ(path.minY, -2);
    // The bounds shift with the points: x from -7..4 to -2..9, y from -2..9 to -5..6.
    path.translate(5, -3);
    EXPECT_EQ(pointsOf(path), (std::vector<kvPoint>{{8, -5}, {-2, 6}, {9, -3}}));
    EXPECT_EQ(path.minX, -2);
    EXPECT_EQ(path.maxX, 9);
    EXPECT_EQ(path.maxY, 6);
    EXPECT_EQ(path.minY, -5);
}

// Shifting the empty bounds would turn 1000001 into 1000006, and the path would no longer look
// like a new one.
TEST(PathTest, TranslatingAnEmptyPathKeepsTheEmptyBounds) {
    Path path;
    path.translate(5, -3);
    EXPECT_EQ(path.minX, 1000001);
    EXPECT_EQ(path.maxX, -1000001);
    EXPECT_EQ(path.maxY, -1000001);
    EXPECT_EQ(path.minY, 1000001);
}

TEST(PathTest, ResetKeepsTheStorage) {
    // The constructor has already filled the room with a closed rectangle, so reset has points,
    // bounds and the closed flag to undo.
    Room room(4);
    room.reset();
    EXPECT_EQ(room.capacity, 2000);
    EXPECT_EQ(room.count, 0);
    EXPECT_EQ(room.closed, 0);
    EXPECT_EQ(room.minX, 1000001);
    EXPECT_EQ(room.maxY, -1000001);
}

TEST(PathTest, AFullPathThrowsEvenForAPointItWouldSkip) {
    Path path;
    for (int i = 0; i < 2000; ++i) {
        path.add(i, 0);
    }
    EXPECT_EQ(path.count, 2000);
    try {
        // This repeats the last point, which add would skip on a path with room left. The throw
        // shows that the test for a full path comes first.
        path.add(1999, 0);
        FAIL() << "no exception";
    } catch (const PathFullError& e) {
        EXPECT_NE(std::string(e.what()).find("2000 points is full"), std::string::npos) << e.what();
    }
    EXPECT_THROW(path.add(5000, 5000), PathFullError);
    // The rejected (5000, 5000) must leave no trace: count stays at 2000 and maxX at 1999.
    EXPECT_EQ(path.count, 2000);
    EXPECT_EQ(path.maxX, 1999);
    // The points moved from the path itself to the heap, and on as it grew.
    for (int i : {0, 3, 4, 255, 256, 1999}) {
        EXPECT_EQ(path.points[static_cast<std::size_t>(i)], kvPoint(i, 0)) << i;
    }
}

// A path on storage of its own keeps its first points there, and moves them
// all to the heap, in order, at the first point past its room; the storage
// past the room is never written.
TEST(PathTest, AGivenStorageHoldsTheFirstPointsAndThenTheHeapTakesThemAll) {
    for (const std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{164}}) {
        // The extra element is a guard. The path is told of room points only, so the guard must
        // still be (-1, -1) at the end.
        std::vector<kvPoint> storage(room + 1, kvPoint(-1, -1));
        Path path(storage.data(), room);
        for (std::size_t i = 0; i < room; ++i) {
            path.add(static_cast<std::int32_t>(i), 7);
        }
        // Equal addresses show that the path works in the caller's storage and not in a copy of
        // it, up to the last point that fits.
        EXPECT_EQ(path.points.begin(), storage.data()) << room;
        EXPECT_EQ(storage[room - 1], kvPoint(static_cast<std::int32_t>(room - 1), 7)) << room;
        path.add(-5, 9);
        EXPECT_NE(path.points.begin(), storage.data()) << room;
        ASSERT_EQ(path.count, static_cast<std::int32_t>(room + 1)) << room;
        for (std::size_t i = 0; i < room; ++i) {
            EXPECT_EQ(path.points[i], kvPoint(static_cast<std::int32_t>(i), 7)) << room;
        }
        EXPECT_EQ(path.points[room], kvPoint(-5, 9)) << room;
        EXPECT_EQ(storage[room], kvPoint(-1, -1)) << room;
        // The point that forces the move to the heap also has to widen the bounds: -5 is below the
        // earlier minimum of 0, and 9 is above the earlier 7.
        EXPECT_EQ(path.minX, -5);
        EXPECT_EQ(path.maxY, 9);
    }
}

TEST(PathTest, TranslateWrapsInsteadOfOverflowing) {
    Path path;
    path.add(INT32_MAX, INT32_MIN);
    path.translate(1, -1);
    EXPECT_EQ(pointsOf(path), (std::vector<kvPoint>{{INT32_MIN, INT32_MAX}}));
}

// A shape number with the width and height that its rectangle should have.
struct Size {
    std::uint32_t shape;
    int width;
    int height;
};

TEST(RoomTest, ShapesGiveTheirSizes) {
    // Numbers past 7, up to the largest unsigned value, give the 20 by 20 room, yet the shape
    // field keeps the number as passed. The corners run from (0, 0) along x = 0 first, and other
    // tests rely on that order.
    for (const Size& row : {Size{0, 20, 20}, Size{1, 20, 20}, Size{2, 30, 20}, Size{3, 20, 30},
                            Size{4, 30, 30}, Size{5, 30, 40}, Size{6, 40, 30}, Size{7, 40, 40},
                            Size{8, 20, 20}, Size{9, 20, 20}, Size{0xFFFFFFFFu, 20, 20}}) {
        Room room(row.shape);
        EXPECT_EQ(room.shape, row.shape);
        EXPECT_EQ(pointsOf(room),
                  (std::vector<kvPoint>{
                      {0, 0}, {0, row.height}, {row.width, row.height}, {row.width, 0}}))
            << "shape " << row.shape;
        EXPECT_EQ(room.closed, 1);
    }
}

// At 40 by 40 this room leaves no slack in its block, so 40 minus its size, the push towards a
// corner, is zero both ways.
TEST(RoomTest, LargestRoomFillsItsBlock) {
    Room room(7);
    EXPECT_EQ(room.count, 4);
    EXPECT_EQ(room.minX, 0);
    EXPECT_EQ(room.maxX, 40);
    EXPECT_EQ(room.maxY, 40);
    EXPECT_EQ(room.minY, 0);
}

// One case for setOrientation: a shape, the calls to make and the corners expected afterwards. The
// list of calls must not be empty, because the test reads its last entry.
struct Corner {
    const char* name;
    std::uint32_t shape;
    std::vector<int> orientations;  // applied in order
    std::vector<kvPoint> points;
};

class RoomCornerTest : public ::testing::TestWithParam<Corner> {};

TEST_P(RoomCornerTest, PushesTheRoomIntoItsCorner) {
    const Corner& row = GetParam();
    Room room(row.shape);
    for (int o : row.orientations) {
        room.setOrientation(o);
    }
    EXPECT_EQ(room.orientation, row.orientations.back());
    EXPECT_EQ(pointsOf(room), row.points);
}

// The push is 40 minus the size: 1 moves down, 3 moves right and 2 does both, so the 30 by 20
// shape moves by (10, 20) for 2. It is added to the current position, so a repeated call leaves
// the block: the 30 high shape 3 moves down 10 twice and ends at 50. Other values move nothing but
// are still stored. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Corners, RoomCornerTest,
    ::testing::Values(
        Corner{"topLeftStays", 2, {0}, {{0, 0}, {0, 20}, {30, 20}, {30, 0}}},
        Corner{"bottomLeft", 2, {1}, {{0, 20}, {0, 40}, {30, 40}, {30, 20}}},
        Corner{"bottomRight", 2, {2}, {{10, 20}, {10, 40}, {40, 40}, {40, 20}}},
        Corner{"topRight", 4, {3}, {{10, 0}, {10, 30}, {40, 30}, {40, 0}}},
        Corner{"secondCallMovesAgain", 3, {1, 1}, {{0, 20}, {0, 50}, {20, 50}, {20, 20}}},
        Corner{"noCornerStays", 2, {7}, {{0, 0}, {0, 20}, {30, 20}, {30, 0}}}),
    [](const auto& info) { return info.param.name; });

// The 20 by 20 room is first pushed by (20, 20), then moved two blocks down by 80, which gives y
// 100 to 120.
TEST(RoomTest, MoveTakesTheRoomToItsBlock) {
    Room room(1);
    room.setOrientation(2);
    room.move(40 * 0, 40 * 2);
    EXPECT_EQ(room.minX, 20);
    EXPECT_EQ(room.maxX, 40);
    EXPECT_EQ(room.minY, 100);
    EXPECT_EQ(room.maxY, 120);
}

// place is setShape, setOrientation and move in one: the same corners, bounds
// and fields for every kind and corner, near the wrap as well, and over a
// room that was placed before.
TEST(RoomTest, PlaceIsShapeCornerAndMoveInOne) {
    // The last pair carries a right edge of 20 past INT32_MAX to INT32_MIN + 9 while the left edge
    // can stay below the limit, so both routes have to wrap alike.
    const std::pair<std::int32_t, std::int32_t> moves[] = {
        {0, 0}, {200, 280}, {-40, 80}, {INT32_MAX - 10, INT32_MIN + 5}};
    // This room lives through all the loops, so each call to place must clear what the one before
    // left in points, bounds and fields.
    Room placed(5);
    placed.setOrientation(2);
    for (std::uint32_t kind = 0; kind <= 8; ++kind) {
        for (const std::int32_t corner : {0, 1, 2, 3, 7, -1}) {
            for (const auto& [dx, dy] : moves) {
                SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(corner) + " " +
                             std::to_string(dx) + " " + std::to_string(dy));
                // A fresh room is needed in each round, as setOrientation and move add to the
                // position they find.
                Room stepwise;
                stepwise.setShape(kind);
                stepwise.setOrientation(corner);
                stepwise.move(dx, dy);
                placed.place(kind, corner, dx, dy);
                EXPECT_EQ(pointsOf(placed), pointsOf(stepwise));
                EXPECT_EQ(placed.count, stepwise.count);
                EXPECT_EQ(placed.closed, stepwise.closed);
                EXPECT_EQ(placed.shape, stepwise.shape);
                EXPECT_EQ(placed.orientation, stepwise.orientation);
                EXPECT_EQ(
                    std::vector<std::int32_t>({placed.minX, placed.maxX, placed.maxY, placed.minY}),
                    std::vector<std::int32_t>(
                        {stepwise.minX, stepwise.maxX, stepwise.maxY, stepwise.minY}));
            }
        }
    }
}

}  // namespace
}  // namespace torvane
