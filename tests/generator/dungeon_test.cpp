#include "generator/dungeon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "generator/map_dump.h"
#include "generator/map_helpers.h"
#include "map_state.h"

namespace torvane {
namespace {

using namespace torvane::testing;

struct MapFigures {
    std::int32_t number;
    int commands;
    int texts;
    std::uint64_t draws;
};

class WholeMapTest : public ::testing::TestWithParam<MapFigures> {};

TEST_P(WholeMapTest, CommandsTextsAndDraws) {
    const MapFigures& row = GetParam();
    const auto draw = std::make_unique<kvDraw>();
    const std::uint64_t before = Random::drawsMade();
    makeDungeon(row.number, "kvDun.gif", *draw);
    EXPECT_EQ(draw->commandCount, row.commands);
    EXPECT_EQ(draw->textCount, row.texts);
    EXPECT_EQ(Random::drawsMade() - before, row.draws);
    EXPECT_EQ(draw->colorCount, 11);
}

INSTANTIATE_TEST_SUITE_P(Numbers, WholeMapTest,
                         ::testing::Values(MapFigures{1, 9287, 41, 189},
                                           MapFigures{2, 9285, 41, 189},
                                           MapFigures{42, 9229, 41, 183},
                                           MapFigures{1000001, 9198, 36, 173}),
                         [](const auto& info) { return std::to_string(info.param.number); });

// A generation run phase by phase, so the tables can be read in between.
class DungeonPhasesTest : public ::testing::Test {
  protected:
    void start(std::int32_t number) {
        build.reset();
        draw = std::make_unique<kvDraw>();
        drawsBefore = Random::drawsMade();
        build = std::make_unique<DungeonBuild>(number, *draw);
    }
    void throughPlacement(std::int32_t number) {
        start(number);
        build->placeRooms();
    }
    // Runs phases 1 to 6 and the block corridors; `corridors` counts them.
    void throughBlockCorridors(std::int32_t number) {
        throughPlacement(number);
        build->outlineRooms();
        build->openSharedWalls();
        build->doorRoomsWithinBlocks();
        build->joinNeighbourBlocks();
        const int before = draw->commandCount;
        build->layBlockCorridors();
        corridorsFrom = before;
        corridors = (draw->commandCount - before) / 2;
    }
    std::vector<std::pair<int, int>> emptyBlocks() const {
        std::vector<std::pair<int, int>> empty;
        for (int r = 0; r < blockRows; ++r) {
            for (int c = 0; c < blockColumns; ++c) {
                if (build->blockRoomCount[static_cast<std::size_t>(c)]
                                         [static_cast<std::size_t>(r)] == 0) {
                    empty.emplace_back(c, r);
                }
            }
        }
        return empty;
    }
    std::vector<std::pair<int, int>> junctionPoints() const {
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < build->junctions->count; ++i) {
            points.emplace_back(build->junctions->points[i].x, build->junctions->points[i].y);
        }
        return points;
    }
    const Room& room(int i) const { return *build->rooms[static_cast<std::size_t>(i)]; }

    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<DungeonBuild> build;
    std::uint64_t drawsBefore = 0;
    int corridorsFrom = 0;
    int corridors = 0;
};

TEST_F(DungeonPhasesTest, SetupDrawsTheBackgroundAfterTheColours) {
    start(1);
    EXPECT_EQ(draw->colorCount, 11);
    EXPECT_EQ(dumpText(*draw, 0).substr(dumpText(*draw, 0).find("move")),
              "move 0 0 10\nbox 499 679 10\ndraws 0\n");
    EXPECT_EQ(Random::drawsMade(), drawsBefore);
    EXPECT_EQ(curDraw, draw.get());
    EXPECT_EQ(curGrid, build->grid());
    EXPECT_EQ(gridText(*build->grid()).find_first_not_of(" \n"), std::string::npos);
}

TEST_F(DungeonPhasesTest, NumberOnePlacesFortyRooms) {
    throughPlacement(1);
    EXPECT_EQ(build->roomCount, 40);
    EXPECT_EQ(room(0).shape, 2u);
    EXPECT_EQ(room(0).orientation, 0);
    EXPECT_EQ(std::vector<int>({room(0).minX, room(0).maxX, room(0).minY, room(0).maxY}),
              std::vector<int>({0, 30, 0, 20}));
    EXPECT_EQ(room(1).shape, 1u);
    EXPECT_EQ(room(1).orientation, 2);
    EXPECT_EQ(std::vector<int>({room(1).minX, room(1).maxX, room(1).minY, room(1).maxY}),
              std::vector<int>({20, 40, 100, 120}));
    EXPECT_EQ(build->blockRooms[0][2][0], build->rooms[1].get());
    // Room 1's cells: columns 0 to 2 of rows 0 and 1 (other rooms may share them).
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(build->grid()->get(x, y), markRoom) << x << ", " << y;
        }
    }
    EXPECT_EQ(emptyBlocks(), (std::vector<std::pair<int, int>>{{2, 1},
                                                               {4, 1},
                                                               {1, 2},
                                                               {2, 2},
                                                               {3, 2},
                                                               {4, 2},
                                                               {0, 3},
                                                               {1, 3},
                                                               {3, 3},
                                                               {5, 3},
                                                               {1, 4},
                                                               {5, 4},
                                                               {1, 5},
                                                               {2, 6},
                                                               {1, 7},
                                                               {2, 7},
                                                               {4, 7},
                                                               {5, 7}}));
}

TEST_F(DungeonPhasesTest, NumberTwoMeetsAFullBlockOnAttempt37) {
    throughPlacement(2);
    EXPECT_EQ(room(0).shape, 5u);
    EXPECT_EQ(room(0).orientation, 3);
    EXPECT_EQ(build->blockRooms[0][7][0], build->rooms[0].get());
    EXPECT_EQ(build->roomCount, 39);
    EXPECT_EQ(build->blockRoomCount[4][5], 3);
    // The 37th attempt's block, from the sequence itself.
    Random replay(2);
    for (int i = 0; i < 36 * 3; ++i) {
        Random::rawDraw();
    }
    EXPECT_EQ(replay.scaled(6), 4);
    EXPECT_EQ(replay.scaled(8), 5);
}

TEST_F(DungeonPhasesTest, PlacementConsumesExactly120Draws) {
    for (std::int32_t number : {1, 2, 42, 111, 1000001, 2147483647}) {
        throughPlacement(number);
        EXPECT_EQ(Random::drawsMade() - drawsBefore, 120u) << number;
    }
}

TEST_F(DungeonPhasesTest, EachPlacedRoomGetsAWhiteBoxInCreationOrder) {
    throughPlacement(1);
    ASSERT_EQ(draw->commandCount, 2 + 2 * 40);
    for (int i = 0; i < 40; ++i) {
        const Room& r = room(i);
        std::string expected;
        const int at = 2 + 2 * i;
        appendCommandLine(expected, *draw, at);
        appendCommandLine(expected, *draw, at + 1);
        EXPECT_EQ(expected, "move " + std::to_string((r.minX + 5) * 2 - 1) + ' ' +
                                std::to_string((r.maxY + 10) * 2 - 1) + " 0\nbox " +
                                std::to_string((r.maxX + 5) * 2 + 1) + ' ' +
                                std::to_string((r.minY + 10) * 2 + 1) + " 0\n")
            << "room " << i;
    }
}

TEST_F(DungeonPhasesTest, OutlinesFollowAllTheBoxes) {
    throughPlacement(2);
    build->outlineRooms();
    ASSERT_EQ(draw->commandCount, 2 + 2 * 39 + 8 * 39);
    for (int i = 2 + 2 * 39; i < draw->commandCount; ++i) {
        EXPECT_EQ(draw->code[i], i % 2 == 0 ? codeMove : codeLine);
        EXPECT_EQ(draw->color[i], black);
    }
}

// Block corridors of number 1: each corridor's two ends, as blocks.
TEST_F(DungeonPhasesTest, NumberOneCorridorsBetweenEmptyBlocks) {
    throughBlockCorridors(1);
    std::vector<std::string> ends;
    for (int i = corridorsFrom; i < draw->commandCount; i += 2) {
        EXPECT_EQ(draw->width[i + 1], 17);
        EXPECT_EQ(draw->color[i + 1], white);
        const auto block = [&](int at) {
            return "(" + std::to_string((draw->x[at] / 2 - 5 - 15) / 40) + ", " +
                   std::to_string((draw->y[at] / 2 - 10 - 15) / 40) + ")";
        };
        ends.push_back(block(i + 1) + "-" + block(i));
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"(1, 2)-(1, 3)", "(1, 3)-(1, 4)", "(1, 4)-(1, 5)",
                                              "(2, 1)-(2, 2)", "(2, 6)-(2, 7)", "(3, 2)-(3, 3)",
                                              "(4, 1)-(4, 2)", "(5, 3)-(5, 4)", "(1, 2)-(2, 2)",
                                              "(2, 2)-(3, 2)", "(3, 2)-(4, 2)", "(0, 3)-(1, 3)",
                                              "(1, 7)-(2, 7)", "(4, 7)-(5, 7)"}));
    const auto points = junctionPoints();
    ASSERT_EQ(points.size(), 28u);
    EXPECT_EQ(std::vector(points.begin(), points.begin() + 4),
              (std::vector<std::pair<int, int>>{{5, 13}, {5, 9}, {5, 17}, {5, 13}}));
}

TEST_F(DungeonPhasesTest, NumberOneElevenStoresASharedEndOnce) {
    throughBlockCorridors(111);
    // 13 corridors, 26 additions; the last vertical corridor ends at (21, 17),
    // where the first horizontal one begins.
    EXPECT_EQ(corridors, 13);
    const auto points = junctionPoints();
    EXPECT_EQ(points.size(), 25u);
    EXPECT_EQ(std::count(points.begin(), points.end(), std::pair{21, 17}), 1);
}

TEST_F(DungeonPhasesTest, JunctionCellsAreMarkedAfterTheirCorridors) {
    throughBlockCorridors(1);
    const IntArray& grid = *build->grid();
    for (const auto& [x, y] : junctionPoints()) {
        EXPECT_EQ(grid.get(x, y), markJunction) << x << ", " << y;
    }
    // Between (1, 2) and (1, 3): cells (5, 10) to (5, 12) hold the corridor.
    for (int y = 10; y <= 12; ++y) {
        EXPECT_EQ(grid.get(5, y), markVertical) << y;
    }
}

TEST_F(DungeonPhasesTest, ReleaseLeavesNoDanglingState) {
    start(1);
    build->finish("kvDun1.gif");
    EXPECT_EQ(curRandom, nullptr);
    EXPECT_EQ(curGrid, nullptr);
    EXPECT_EQ(curDraw, draw.get());
    EXPECT_EQ(build->grid(), nullptr);
}

// Numbers whose placement draws a column of 6 or a row of 8 (raw value 32767).
TEST(DungeonEdgeTest, DrawsBeyondTheLayoutPlaceNothing) {
    int found = 0;
    for (std::int32_t number = 1; number < 20000 && found < 3; ++number) {
        Random replay(number);
        int valid = 0;
        bool outside = false;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const bool column = Random::rawDraw() == 32767;
            const bool row = Random::rawDraw() == 32767;
            Random::rawDraw();
            outside = outside || column || row;
            valid += column || row ? 0 : 1;
        }
        if (!outside) {
            continue;
        }
        ++found;
        const auto draw = std::make_unique<kvDraw>();
        DungeonBuild build(number, *draw);
        build.placeRooms();
        EXPECT_LE(build.roomCount, valid) << number;
        int inBlocks = 0;
        for (const auto& column : build.blockRoomCount) {
            for (const int count : column) {
                inBlocks += count;
            }
        }
        EXPECT_EQ(inBlocks, build.roomCount) << number;
        // And the rest of the map is made as for any number.
        const auto whole = std::make_unique<kvDraw>();
        makeDungeon(number, "edge", *whole);
        ASSERT_GE(whole->textCount, 2);
        EXPECT_STREQ(whole->texts[whole->textCount - 1].get(), "edge");
    }
    EXPECT_EQ(found, 3);
}

struct DotFigures {
    int count = 0;
    std::pair<int, int> first{-1, -1};
    std::pair<int, int> last{-1, -1};
    std::pair<int, int> lastOfRows{-1, -1};
    std::pair<int, int> firstOfColumns{-1, -1};
    bool outside = false;
};

TEST(DungeonMapTest, EveryMapHasTheSameGridDots) {
    for (std::int32_t number : {1, 2, 42, 111, 1000001}) {
        const auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun.gif", *draw);
        DotFigures dots;
        int firstDot = -1;
        for (int i = 0; i < draw->commandCount; ++i) {
            if (draw->code[i] != codePixel) {
                continue;
            }
            if (firstDot < 0) {
                firstDot = i;
            }
            EXPECT_EQ(draw->color[i], grey);
            const std::pair<int, int> at{draw->x[i], draw->y[i]};
            if (dots.count == 0) {
                dots.first = at;
            }
            if (dots.count == 4175) {
                dots.lastOfRows = at;
            }
            if (dots.count == 4176) {
                dots.firstOfColumns = at;
            }
            dots.last = at;
            dots.outside =
                dots.outside || at.first < 10 || at.second < 20 || at == std::pair{490, 660};
            ++dots.count;
        }
        EXPECT_EQ(dots.count, 8336) << number;
        EXPECT_EQ(dots.first, (std::pair{11, 20})) << number;
        EXPECT_EQ(dots.lastOfRows, (std::pair{485, 660})) << number;
        EXPECT_EQ(dots.firstOfColumns, (std::pair{10, 21})) << number;
        EXPECT_EQ(dots.last, (std::pair{490, 655})) << number;
        EXPECT_FALSE(dots.outside) << number;
        // One contiguous run, then only the two sheet texts.
        EXPECT_EQ(firstDot + 8336, draw->commandCount - 2) << number;
    }
}

TEST(DungeonMapTest, RoomNumbersRunWithoutGapsAndTheSheetTextsComeLast) {
    for (std::int32_t number : {1, 2, 1000001}) {
        const auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun77.gif", *draw);
        const int n = draw->textCount;
        ASSERT_GE(n, 2);
        for (int k = 0; k < n - 2; ++k) {
            EXPECT_EQ(std::string(draw->texts[k].get()), std::to_string(k + 1)) << number;
        }
        EXPECT_STREQ(draw->texts[n - 2].get(), creditLine);
        EXPECT_STREQ(draw->texts[n - 1].get(), "kvDun77.gif");
        const int last = draw->commandCount - 1;
        EXPECT_EQ(draw->code[last - 1], codeTextBase + n - 2);
        EXPECT_EQ(draw->code[last], codeTextBase + n - 1);
        EXPECT_EQ(draw->color[last - 1], red);
        EXPECT_EQ(draw->color[last], red);
        EXPECT_EQ(draw->x[last], 360);
        EXPECT_EQ(draw->y[last], 668);
    }
}

// Number 1000001 has 36 texts: 34 room numbers, so some rooms were erased.
TEST(DungeonMapTest, ErasedRoomsAreCoveredAndGetNoNumber) {
    const auto draw = std::make_unique<kvDraw>();
    DungeonBuild build(1000001, *draw);
    build.placeRooms();
    int placed = build.roomCount;
    build.outlineRooms();
    build.openSharedWalls();
    build.doorRoomsWithinBlocks();
    build.joinNeighbourBlocks();
    build.layBlockCorridors();
    build.walkFromJunctions();
    build.breakCorridorLoops();
    const int before = draw->commandCount;
    build.settleIsolatedBlocks();
    int kept = 0;
    for (const auto& column : build.blockRoomCount) {
        for (const int count : column) {
            kept += count;
        }
    }
    EXPECT_EQ(kept, 34);
    EXPECT_LT(kept, placed);
    int silverBoxes = 0;
    for (int i = before; i < draw->commandCount; ++i) {
        silverBoxes += draw->code[i] == codeBox && draw->color[i] == silver ? 1 : 0;
    }
    EXPECT_EQ(silverBoxes, placed - kept);
}

TEST(DungeonMapTest, SameNumberSameDumpOnTwoThreadsAtOnce) {
    for (std::int32_t number : {1, 42, 1000001}) {
        const std::string name = defaultMapName(number);
        const std::string here = dumpMap(number, name.c_str());
        std::string there[2];
        std::thread a([&] { there[0] = dumpMap(number, name.c_str()); });
        std::thread b([&] { there[1] = dumpMap(number, name.c_str()); });
        a.join();
        b.join();
        EXPECT_EQ(there[0], here) << number;
        EXPECT_EQ(there[1], here) << number;
        EXPECT_EQ(dumpMap(number, name.c_str()), here) << number;
    }
}

TEST(DungeonMapTest, AFullDrawingListFailsCleanlyAndTheNextMapIsWhole) {
    const auto full = std::make_unique<kvDraw>();
    for (int i = 0; i < 31000; ++i) {
        full->addPixel(0, 0, 0);
    }
    EXPECT_THROW(makeDungeon(1, "kvDun1.gif", *full), CapacityError);
    EXPECT_EQ(curRandom, nullptr);
    EXPECT_EQ(curGrid, nullptr);
    const auto draw = std::make_unique<kvDraw>();
    makeDungeon(1, "kvDun1.gif", *draw);
    EXPECT_EQ(draw->commandCount, 9287);
}

}  // namespace
}  // namespace torvane
