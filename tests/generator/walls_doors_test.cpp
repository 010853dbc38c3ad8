/*
 * Checks how walls between rooms are opened and where doors are put, comparing the recorded
 * drawing commands with expected text and counting the random draws used. Most cases are table
 * rows: a row gives room bounds in map units, the test builds the rooms through the fixture, calls
 * one function and checks its answer, its commands and its draws. Draw counts matter as much as
 * the picture, since one draw more or less would shift every later value taken from the same
 * random state. Where a raw draw is forced, the starting count has to be read after forcing it and
 * before the call.
 */
#include "generator/walls_doors.h"

#include <gtest/gtest.h>

#include <string>

#include "map_state.h"

namespace torvane {
namespace {

using namespace torvane::testing;
using WallsDoorsTest = MapStateTest;

// Map units, with y growing downwards. Rooms that touch share the coordinate of their common wall:
// one ends at maxX 40 and the next starts at minX 40.
struct Bounds {
    int minX, minY, maxX, maxY;
};

// The order of a and b counts: the wall examined is the right or bottom one of a, so the same kind
// of pair given the other way round does not adjoin.
struct AdjoinRow {
    const char* name;
    Bounds a;
    Bounds b;
    bool adjoin;
};

// The common stretch has to be at least 4 units. With a spanning y 0 to 20 and b starting at y 16,
// it is 20 - 16 = 4 and they adjoin; starting at y 17 leaves 3 and they don't. Rooms that overlap
// or stand apart share no wall line.
TEST_F(WallsDoorsTest, RoomsAdjoinOnlyOverFourUnitsOfTheFarWall) {
    const AdjoinRow rows[] = {
        {"verticalWallOf4", {0, 0, 40, 20}, {40, 16, 60, 40}, true},
        {"verticalWallOf3", {0, 0, 40, 20}, {40, 17, 60, 40}, false},
        {"horizontalWallOf20", {0, 0, 30, 40}, {10, 40, 40, 60}, true},
        {"horizontalWallOf3", {0, 0, 30, 40}, {27, 40, 50, 60}, false},
        {"cornerOnly", {0, 0, 40, 40}, {40, 40, 60, 60}, false},
        {"otherOrder", {40, 0, 60, 40}, {0, 0, 40, 40}, false},
        {"apart", {0, 0, 30, 30}, {40, 0, 60, 30}, false},
        {"overlapping", {0, 0, 30, 30}, {20, 0, 50, 30}, false},
    };
    for (const AdjoinRow& row : rows) {
        const auto a = roomAt(row.a.minX, row.a.minY, row.a.maxX, row.a.maxY);
        const auto b = roomAt(row.b.minX, row.b.minY, row.b.maxX, row.b.maxY);
        EXPECT_EQ(roomsAdjoin(*a, *b), row.adjoin) << row.name;
    }
    // Asking is free of side effects: after all rows nothing has been drawn and the random state
    // has not moved.
    EXPECT_EQ(draw->commandCount, 0);
    EXPECT_EQ(drawsSinceStart(), 0u);
}

struct OpeningRow {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    Bounds a;
    Bounds b;
    int rawDraw;  // the next raw draw, for the one case that draws
    bool drew;
    // The whole expected text, so the order of the commands is checked too.
    std::string commands;
    unsigned draws;
};

class OpenSharedWallTest : public MapStateTest, public ::testing::WithParamInterface<OpeningRow> {};

TEST_P(OpenSharedWallTest, DrawsTheOpeningForTheCommonLength) {
    const OpeningRow& row = GetParam();
    const auto a = roomAt(row.a.minX, row.a.minY, row.a.maxX, row.a.maxY);
    const auto b = roomAt(row.b.minX, row.b.minY, row.b.maxX, row.b.maxY);
    nextRawDraw(row.rawDraw);
    // Read after the raw value is set up, so that only draws made by openSharedWall are counted.
    drawsAtStart = gen->randomState.draws;
    EXPECT_EQ(openSharedWall(*gen, *a, *b), row.drew);
    EXPECT_EQ(drawn(), row.commands);
    EXPECT_EQ(drawsSinceStart(), row.draws);
}

// The common length picks the opening. Below 20 units a door stands at the middle, rounded down: y
// 17 to 20 gives 37 / 2 = 18. That row also shows that the four-unit limit of roomsAdjoin is not
// applied here. At 20 units one draw picks the middle of either half, 5 for raw 16384 and 15 for
// 16383. At 30 the wall is cleared from 2 to 28, leaving short ends, and at 40 pillars stand at
// 10, 20 and 30. Only the 20-unit rows draw a random number.
INSTANTIATE_TEST_SUITE_P(
    Lengths, OpenSharedWallTest,
    ::testing::Values(
        OpeningRow{"threeUnitsStillGetADoor",
                   {0, 0, 40, 20},
                   {40, 17, 60, 40},
                   0,
                   true,
                   doorV(40, 18, true),
                   0},
        OpeningRow{"tenUnitsDoorAtTheMiddle",
                   {0, 0, 30, 40},
                   {20, 40, 50, 60},
                   0,
                   true,
                   doorH(25, 40, true),
                   0},
        OpeningRow{"twentyUnitsAboveHalf",
                   {0, 0, 40, 20},
                   {40, 0, 60, 30},
                   16384,
                   true,
                   mapLine(40, 0, 40, 0, black, 3) + doorV(40, 5, true),
                   1},
        OpeningRow{"twentyUnitsAtMostHalf",
                   {0, 0, 40, 20},
                   {40, 0, 60, 30},
                   16383,
                   true,
                   mapLine(40, 0, 40, 20, black, 3) + doorV(40, 15, true),
                   1},
        OpeningRow{"twentyUnitsHorizontalAtMostHalf",
                   {0, 0, 20, 40},
                   {0, 40, 30, 60},
                   0,
                   true,
                   mapLine(0, 40, 0, 40, black, 3) + doorH(15, 40, true),
                   1},
        OpeningRow{"thirtyUnitsWideOpening",
                   {0, 0, 40, 30},
                   {40, 0, 60, 40},
                   0,
                   true,
                   mapLine(40, 2, 40, 28, white, 3) + mapLine(40, 0, 40, 1, black, 3) +
                       mapLine(40, 30, 40, 29, black, 3),
                   0},
        OpeningRow{"fortyUnitsPillars",
                   {0, 0, 40, 40},
                   {0, 40, 40, 80},
                   0,
                   true,
                   mapLine(2, 40, 38, 40, white, 3) + mapLine(10, 40, 10, 40, black, 3) +
                       mapLine(20, 40, 20, 40, black, 3) + mapLine(30, 40, 30, 40, black, 3),
                   0},
        OpeningRow{"cornerOnly", {0, 0, 40, 40}, {40, 40, 60, 60}, 0, false, "", 0},
        OpeningRow{"apart", {0, 0, 30, 40}, {40, 0, 60, 40}, 0, false, "", 0},
        OpeningRow{"otherOrder", {40, 0, 60, 40}, {0, 0, 40, 40}, 0, false, "", 0}),
    [](const auto& info) { return info.param.name; });

struct NeighbourRow {
    const char* name;
    // The corner of the block the room sits in, counted anticlockwise: 0 top left, 1 bottom left,
    // 2 bottom right, 3 top right. Other values give no door.
    int orientation;
    // 1 looks to the next corner in that order, -1 to the previous one; 0 and 2 give no door.
    int step;
    Bounds room;
    int rawDraw;
    std::string commands;  // empty: nothing drawn and no draw made
};

class DoorToNeighbourTest : public MapStateTest,
                            public ::testing::WithParamInterface<NeighbourRow> {};

TEST_P(DoorToNeighbourTest, DoorInTheWallFacingTheNeighbour) {
    const NeighbourRow& row = GetParam();
    const auto room =
        roomAt(row.room.minX, row.room.minY, row.room.maxX, row.room.maxY, row.orientation);
    nextRawDraw(row.rawDraw);
    drawsAtStart = gen->randomState.draws;
    // The phase asks first and draws only where the answer is yes.
    EXPECT_EQ(doorToNeighbourNeeded(*room, row.step), !row.commands.empty());
    // Called even where the answer was no, so the rows with empty commands also prove that it
    // draws nothing by itself.
    doorToNeighbour(*gen, *room, row.step);
    EXPECT_EQ(drawn(), row.commands);
    EXPECT_EQ(drawsSinceStart(), row.commands.empty() ? 0u : 1u);
}

// Rooms of 30 by 20 (or 20 by 30) in block (1, 1), x 40 to 80, y 40 to 80.
INSTANTIATE_TEST_SUITE_P(
    Corners, DoorToNeighbourTest,
    ::testing::Values(
        NeighbourRow{"topLeftNextIsBottom", 0, 1, {40, 40, 70, 60}, 0, doorLeaf(43, 60, 47, 60)},
        NeighbourRow{
            "topLeftPreviousIsRight", 0, -1, {40, 40, 70, 60}, 16384, doorLeaf(70, 53, 70, 57)},
        NeighbourRow{
            "bottomLeftPreviousIsTop", 1, -1, {40, 60, 70, 80}, 0, doorLeaf(43, 60, 47, 60)},
        NeighbourRow{
            "bottomLeftNextIsRight", 1, 1, {40, 60, 70, 80}, 16384, doorLeaf(70, 67, 70, 63)},
        NeighbourRow{
            "bottomRightPreviousIsLeft", 2, -1, {50, 50, 80, 80}, 0, doorLeaf(50, 77, 50, 73)},
        NeighbourRow{
            "bottomRightNextIsTop", 2, 1, {50, 50, 80, 80}, 32767, doorLeaf(57, 50, 53, 50)},
        NeighbourRow{"topRightNextIsLeft", 3, 1, {50, 40, 80, 70}, 0, doorLeaf(50, 43, 50, 47)},
        NeighbourRow{
            "topRightPreviousIsBottom", 3, -1, {50, 40, 80, 70}, 0, doorLeaf(77, 70, 73, 70)},
        NeighbourRow{"fullHeightSkipsTheBottom", 0, 1, {40, 40, 70, 80}, 0, ""},
        NeighbourRow{"fullWidthSkipsTheRight", 0, -1, {40, 40, 80, 70}, 0, ""},
        NeighbourRow{"noCorner", 5, 1, {40, 40, 70, 60}, 0, ""},
        NeighbourRow{"negativeCorner", -1, 1, {40, 40, 70, 60}, 0, ""},
        NeighbourRow{"noStepAtAll", 0, 0, {40, 40, 70, 60}, 0, ""},
        NeighbourRow{"noStep", 0, 2, {40, 40, 70, 60}, 0, ""}),
    [](const auto& info) { return info.param.name; });

// The door's place is measured from the block's corner without regard to the room's length: 40 + 3
// + 2 * 10 = 63, though the wall ends at x 60.
TEST_F(WallsDoorsTest, ThirdStretchLiesBeyondAShortWall) {
    // r = 2 (raw value 32767): 23 units from the corner, past a 20-unit wall.
    const auto room = roomAt(40, 40, 60, 60, 0);
    nextRawDraw(32767);
    doorToNeighbour(*gen, *room, 1);
    EXPECT_EQ(drawn(), doorLeaf(63, 60, 67, 60));
}

struct CorridorDoorRow {
    const char* name;
    Bounds room;
    // A grid cell, not map units: a cell is 10 units wide, so x 50 is the left edge of column 5.
    int markX, markY, mark;
    bool drew;
    std::string commands;
};

class DoorToCorridorTest : public MapStateTest,
                           public ::testing::WithParamInterface<CorridorDoorRow> {};

TEST_P(DoorToCorridorTest, DoorOntoTheCorridorBeside) {
    const CorridorDoorRow& row = GetParam();
    const auto room = roomAt(row.room.minX, row.room.minY, row.room.maxX, row.room.maxY);
    // The mark is the only thing that differs between rows with the same room, so it alone decides
    // whether a door appears.
    grid->set(row.markX, row.markY, row.mark);
    EXPECT_EQ(doorToCorridor(*gen, *room), row.drew);
    EXPECT_EQ(drawn(), row.commands);
    EXPECT_EQ(drawsSinceStart(), 0u);
}

// Two cells are looked at. For x 50 to 80, y 40 to 70 the first is column 50 / 10 - 1 = 4, row 70
// / 10 = 7, and needs a vertical mark; its door is at y 70 - 5 = 65. The second is column 80 / 10
// - 1 = 7, row 40 / 10 - 1 = 3, and needs a horizontal mark; its door is at x 80 - 5 = 75. A room
// starting at x 10 or y 10 skips the test on that side.
INSTANTIATE_TEST_SUITE_P(
    Marks, DoorToCorridorTest,
    ::testing::Values(
        // Room x 50 to 80, y 40 to 70: cell (4, 7) is left of it, below its last row.
        CorridorDoorRow{
            "verticalLeftBelow", {50, 40, 80, 70}, 4, 7, markVertical, true, doorV(50, 65, true)},
        CorridorDoorRow{
            "verticalInTheDoorRowIsNotSeen", {50, 40, 80, 70}, 4, 6, markVertical, false, ""},
        CorridorDoorRow{
            "horizontalLeftIsNotSeen", {50, 40, 80, 70}, 4, 7, markHorizontal, false, ""},
        // Cell (7, 3) is above the room's last column.
        CorridorDoorRow{
            "horizontalAbove", {50, 40, 80, 70}, 7, 3, markHorizontal, true, doorH(75, 40, true)},
        CorridorDoorRow{"verticalAboveIsNotSeen", {50, 40, 80, 70}, 7, 3, markVertical, false, ""},
        CorridorDoorRow{
            "leftEdgeSkipsTheFirstTest", {10, 40, 40, 70}, 0, 7, markVertical, false, ""},
        CorridorDoorRow{
            "topEdgeSkipsTheSecondTest", {50, 10, 80, 40}, 7, 0, markHorizontal, false, ""},
        // maxY 320 reads row 32, which is row 0 again.
        CorridorDoorRow{"bottomEdgeReadsRowZero",
                        {50, 290, 80, 320},
                        4,
                        0,
                        markVertical,
                        true,
                        doorV(50, 315, true)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvane
