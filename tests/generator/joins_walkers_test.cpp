#include "generator/joins_walkers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_state.h"

namespace torvane {
namespace {

using namespace torvane::testing;

// Two blocks of rooms, as the driver keeps them.
struct BlockOf {
    std::vector<std::unique_ptr<Room>> owned;
    BlockRoomList rooms{};
    std::int32_t count = 0;
    BlockBox box;

    void add(int minX, int minY, int maxX, int maxY) {
        owned.push_back(roomAt(minX, minY, maxX, maxY));
        rooms[static_cast<std::size_t>(count++)] = owned.back().get();
        box.grow(*owned.back());
    }
};

class JoinBlocksTest : public MapStateTest {
  protected:
    bool join() { return joinBlocks(*gen, {a.rooms, a.count, a.box}, {b.rooms, b.count, b.box}); }
    BlockOf a;
    BlockOf b;
};

TEST_F(JoinBlocksTest, NothingForAnEmptyBlockOrAWrongGap) {
    struct Row {
        const char* name;
        std::vector<std::array<int, 4>> roomsA;
        std::vector<std::array<int, 4>> roomsB;
    };
    const Row rows[] = {
        {"emptyA", {}, {{40, 0, 70, 30}}},
        {"emptyB", {{0, 0, 30, 30}}, {}},
        {"noGapBeside", {{0, 0, 40, 30}}, {{40, 0, 70, 30}}},
        {"gapOf20Beside", {{0, 0, 20, 30}}, {{40, 0, 70, 30}}},
        {"noGapBelow", {{0, 0, 30, 40}}, {{0, 40, 30, 70}}},
        {"gapOf20Below", {{0, 0, 30, 20}}, {{0, 40, 30, 70}}},
    };
    for (const Row& row : rows) {
        a = BlockOf{};
        b = BlockOf{};
        for (const auto& r : row.roomsA) {
            a.add(r[0], r[1], r[2], r[3]);
        }
        for (const auto& r : row.roomsB) {
            b.add(r[0], r[1], r[2], r[3]);
        }
        EXPECT_FALSE(join()) << row.name;
    }
    EXPECT_EQ(drawn(), "");
    EXPECT_EQ(drawsSinceStart(), 0u);
    EXPECT_EQ(gridText(*grid).find_first_not_of(" \n"), std::string::npos);
}

TEST_F(JoinBlocksTest, PassageThroughTheOneSharedColumn) {
    // A's room x 10 to 40 ends at y 30; B's room x 30 to 60 starts at y 40.
    a.add(10, 0, 40, 30);
    b.add(30, 40, 60, 70);
    nextRawDraw(32766);  // scaled(1) is 0 for every raw value but 32767
    EXPECT_TRUE(join());
    EXPECT_EQ(drawsSinceStart(), 1u);
    EXPECT_EQ(drawn(), mapLine(35, 33, 35, 37, white, 17) + mapLine(31, 30, 31, 40, black, 3) +
                           mapLine(39, 30, 39, 40, black, 3));
    EXPECT_EQ(grid->get(3, 3), markRoom);
}

TEST_F(JoinBlocksTest, PassageAcrossAFullOverlapPicksOneOfFourRows) {
    // Side by side, both rooms y 40 to 80, gap x 30 to 40: n = 4.
    a.add(0, 40, 30, 80);
    b.add(40, 40, 70, 80);
    nextRawDraw(24576);  // scaled(4) = 3
    EXPECT_TRUE(join());
    EXPECT_EQ(drawn(), mapLine(33, 75, 37, 75, white, 17) + mapLine(30, 71, 40, 71, black, 3) +
                           mapLine(30, 79, 40, 79, black, 3));
    EXPECT_EQ(grid->get(3, 7), markRoom);
}

TEST_F(JoinBlocksTest, PassageOneCellBeyondTheOverlapWrapsAtTheMapEdge) {
    // Blocks (5, 0) and (5, 1); the rooms share x 220 to 240, so n = 2 and a
    // draw of 2 puts the passage at x 245, cell column 24: column 0.
    a.add(210, 0, 240, 30);
    b.add(220, 40, 240, 70);
    nextRawDraw(32767);
    EXPECT_TRUE(join());
    EXPECT_EQ(grid->get(0, 3), markRoom);
    EXPECT_NE(drawn().find(mapLine(245, 33, 245, 37, white, 17)), std::string::npos);
}

TEST_F(JoinBlocksTest, CorridorAlongTheGapWhenTheFacingRoomsDoNotOverlap) {
    // B's room lies right of A's and below it: the first branch, no overlap.
    a.add(0, 0, 30, 30);
    b.add(40, 40, 70, 70);
    EXPECT_TRUE(join());
    EXPECT_EQ(drawsSinceStart(), 0u);
    EXPECT_EQ(drawn(), doorLeaf(24, 30, 26, 30) + mapLine(25, 35, 45, 35, white, 17) +
                           doorLeaf(44, 40, 46, 40));
    EXPECT_EQ(gridText(*grid).substr(0, 4 * 25),
              std::string(24, ' ') + '\n' + std::string(24, ' ') + '\n' + std::string(24, ' ') +
                  '\n' + "  ---" + std::string(19, ' ') + '\n');
}

TEST_F(JoinBlocksTest, CorridorDownTheGapBetweenSideBySideBlocks) {
    // A's facing room (ending at x 30) lies above B's: no overlap in y. A's
    // second room, reaching lower, makes B count as beside A.
    a.add(0, 40, 30, 50);
    a.add(0, 60, 20, 80);
    b.add(40, 60, 70, 80);
    EXPECT_TRUE(join());
    EXPECT_EQ(drawn(), doorLeaf(30, 44, 30, 46) + mapLine(35, 45, 35, 65, white, 17) +
                           doorLeaf(40, 64, 40, 66));
    for (int y = 4; y <= 6; ++y) {
        EXPECT_EQ(grid->get(3, y), markVertical) << y;
    }
}

TEST_F(JoinBlocksTest, OnlyTheRoomsOnTheFacingSideCount) {
    // A's second room does not reach A's bottom, so it takes no part: the
    // overlap is x 20 to 30, not 0 to 30.
    a.add(20, 0, 40, 30);
    a.add(0, 0, 20, 20);
    b.add(0, 40, 30, 70);
    nextRawDraw(0);
    EXPECT_TRUE(join());
    const std::string passage = mapLine(25, 33, 25, 37, white, 17);
    EXPECT_EQ(drawn().substr(0, passage.size()), passage);
}

using CorridorTest = MapStateTest;

TEST_F(CorridorTest, MarksOnlyTheCellsBetweenTheEnds) {
    cutCorridor(*gen, 25, 95, 55, 95, markHorizontal);
    cutCorridor(*gen, 105, 15, 105, 65, markVertical);
    EXPECT_EQ(drawn(), mapLine(25, 95, 55, 95, white, 17) + mapLine(105, 15, 105, 65, white, 17));
    EXPECT_EQ(grid->get(2, 9), markEmpty);
    EXPECT_EQ(grid->get(3, 9), markHorizontal);
    EXPECT_EQ(grid->get(4, 9), markHorizontal);
    EXPECT_EQ(grid->get(5, 9), markEmpty);
    for (int y = 2; y <= 5; ++y) {
        EXPECT_EQ(grid->get(10, y), markVertical) << y;
    }
    EXPECT_EQ(grid->get(10, 1), markEmpty);
    EXPECT_EQ(grid->get(10, 6), markEmpty);
}

TEST_F(CorridorTest, NeighbouringEndCellsBothGetTheMark) {
    grid->set(4, 9, markRoom);
    cutCorridor(*gen, 45, 95, 55, 95, markHorizontal);
    EXPECT_EQ(grid->get(4, 9), markHorizontal);
    EXPECT_EQ(grid->get(5, 9), markHorizontal);
}

class WalkerTest : public MapStateTest {
  protected:
    BlockCounts links{};
};

TEST_F(WalkerTest, WalkLeftToARoom) {
    grid->set(2, 9, markRoom);
    nextRawDraw(26213);  // below 0.8: closed
    walk(*gen, 5, 9, Direction::left, links);
    EXPECT_EQ(drawn(), mapLine(25, 95, 55, 95, white, 17) + doorV(30, 95, true));
    EXPECT_EQ(grid->get(3, 9), markHorizontal);
    EXPECT_EQ(grid->get(4, 9), markHorizontal);
    EXPECT_EQ(grid->get(2, 9), markRoom);
    EXPECT_EQ((links[{0, 2}]), 1);
    EXPECT_EQ(drawsSinceStart(), 1u);
}

struct WalkRow {
    const char* name;
    Direction direction;
    int stopX, stopY;  // a room cell in the way
    int rawDraw;
    std::string commands;
};

class WalkDirectionTest : public WalkerTest, public ::testing::WithParamInterface<WalkRow> {};

// From cell (9, 13), centre (95, 135), to a room cell three cells away.
TEST_P(WalkDirectionTest, CorridorAndDoorOnTheStopCellsFacingEdge) {
    const WalkRow& row = GetParam();
    grid->set(row.stopX, row.stopY, markRoom);
    nextRawDraw(row.rawDraw);
    walk(*gen, 9, 13, row.direction, links);
    EXPECT_EQ(drawn(), row.commands);
    EXPECT_EQ((links[{row.stopX / 4, row.stopY / 4}]), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, WalkDirectionTest,
    ::testing::Values(WalkRow{"left", Direction::left, 6, 13, 0,
                              mapLine(65, 135, 95, 135, white, 17) + doorV(70, 135, true)},
                      WalkRow{"rightOpen", Direction::right, 12, 13, 26214,
                              mapLine(95, 135, 125, 135, white, 17) + doorV(120, 135, false)},
                      WalkRow{"up", Direction::up, 9, 10, 0,
                              mapLine(95, 105, 95, 135, white, 17) + doorH(95, 110, true)},
                      WalkRow{"downOpen", Direction::down, 9, 16, 32767,
                              mapLine(95, 135, 95, 165, white, 17) + doorH(95, 160, false)}),
    [](const auto& info) { return info.param.name; });

TEST_F(WalkerTest, WalkOverEmptyCellsToTheEdgeDoesNothing) {
    for (const Direction direction :
         {Direction::left, Direction::right, Direction::up, Direction::down}) {
        walk(*gen, 9, 13, direction, links);
    }
    EXPECT_EQ(drawn(), "");
    EXPECT_EQ(drawsSinceStart(), 0u);
    EXPECT_EQ(links, BlockCounts{});
    EXPECT_EQ(gridText(*grid).find_first_not_of(" \n"), std::string::npos);
}

TEST_F(WalkerTest, StopAtTheNextCellOverwritesBothAndCountsNoLink) {
    grid->set(8, 13, markRoom);
    walk(*gen, 9, 13, Direction::left, links);
    EXPECT_EQ(grid->get(8, 13), markHorizontal);
    EXPECT_EQ(grid->get(9, 13), markHorizontal);
    EXPECT_EQ(links, BlockCounts{});
    EXPECT_EQ(drawsSinceStart(), 1u);
}

TEST_F(WalkerTest, DoorIsDrawnWhateverTheStopCellHolds) {
    grid->set(5, 13, markJunction);
    walk(*gen, 9, 13, Direction::left, links);
    EXPECT_EQ(draw->commandCount, 2 + 4 + (Random::fractionOf(346) < 0.8 ? 2 : 0));
    EXPECT_EQ(links, BlockCounts{});
}

TEST_F(WalkerTest, FromCellSkipsTheWalkAlongAnExistingCorridor) {
    // Left is a corridor already; right, down and up meet rooms.
    grid->set(8, 13, markHorizontal);
    grid->set(12, 13, markRoom);
    grid->set(9, 16, markRoom);
    grid->set(9, 10, markRoom);
    walkFromCell(*gen, 9, 13, links);
    EXPECT_EQ(drawsSinceStart(), 3u);
    EXPECT_EQ((links[{3, 3}]), 1);  // right
    EXPECT_EQ((links[{2, 4}]), 1);  // down
    EXPECT_EQ((links[{2, 2}]), 1);  // up
}

TEST_F(WalkerTest, AnEarlierWalkCanSkipALaterOne) {
    // The walk right from (5, 9) stops at the junction (9, 9) and marks the
    // cells between "-"; the walks from (9, 9) then skip the one to the left.
    Path path;
    path.add(5, 9);
    path.add(9, 9);
    grid->set(9, 9, markJunction);
    walkFromPath(*gen, path, links);
    EXPECT_EQ(grid->get(8, 9), markHorizontal);
    EXPECT_EQ(drawsSinceStart(), 1u);  // every other walk runs to the edge
    EXPECT_EQ(links, BlockCounts{});
}

TEST_F(WalkerTest, FromPathWalksFromEveryPointInOrder) {
    Path path;
    path.add(5, 9);
    path.add(13, 9);
    grid->set(9, 9, markRoom);
    walkFromPath(*gen, path, links);
    // (5, 9) walks right to the room; (13, 9) walks left to it.
    EXPECT_EQ(drawsSinceStart(), 2u);
    EXPECT_EQ((links[{2, 2}]), 2);
    EXPECT_EQ(grid->get(6, 9), markHorizontal);
    EXPECT_EQ(grid->get(12, 9), markHorizontal);
}

}  // namespace
}  // namespace torvane
