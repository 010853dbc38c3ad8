/*
 * Runs map generation whole and phase by phase, and compares the drawing list, the random draws
 * and the tables with known figures or with plain loops that do the same work. The phases share a
 * Generation, which carries the random state and the cell grid and writes into a kvDraw, and a
 * DungeonTables, which holds rooms, block counts and junctions. They run in a fixed order, from
 * startMap to the grid dots and sheet texts, since later phases work on what earlier ones left.
 * DungeonPhasesTest stops partway; other tests drive the phases themselves or make finished maps.
 */
#include "generator/dungeon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dump/map_dump.h"
#include "generator/generation.h"
#include "generator/map_helpers.h"
#include "generator/phases.h"
#include "generator/walls_doors.h"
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
    GenerationStats stats;
    makeDungeonWithStats(row.number, "kvDun.gif", *draw, stats);
    EXPECT_EQ(draw->commandCount, row.commands);
    EXPECT_EQ(draw->textCount, row.texts);
    EXPECT_EQ(stats.draws, row.draws);
    // Placement makes 40 attempts of three draws each, whatever becomes of an attempt. The rest
    // belongs to later phases: 69 of the 189 draws of map 1.
    EXPECT_EQ(stats.placementDraws, 120u);
    EXPECT_EQ(draw->colorCount, 11);
}

// The last two texts are the credit line and the map name, so 41 texts mean 39 numbered rooms. Map
// 2 places 39 rooms and numbers them all; map 1 places 40, so one of its rooms ends without a
// number.
INSTANTIATE_TEST_SUITE_P(Numbers, WholeMapTest,
                         ::testing::Values(MapFigures{1, 9287, 41, 189},
                                           MapFigures{2, 9285, 41, 189},
                                           MapFigures{42, 9229, 41, 183},
                                           MapFigures{1000001, 9198, 36, 173}),
                         [](const auto& info) { return std::to_string(info.param.number); });

// A generation run phase by phase, so the tables can be read in between.
class DungeonPhasesTest : public ::testing::Test {
  protected:
    // Starts afresh, so a test may call it for one number after another. The old tables and
    // generation go before the drawing list is replaced, because Generation is built over *draw.
    void start(std::int32_t number) {
        tables.reset();
        gen.reset();
        draw = std::make_unique<kvDraw>();
        gen = std::make_unique<Generation>(number, *draw);
        tables = std::make_unique<DungeonTables>();
        startMap(*gen, *tables);
    }
    void throughPlacement(std::int32_t number) {
        start(number);
        placeRooms(*gen, *tables);
    }
    // Runs phases 1 to 6 and the block corridors; `corridors` counts them.
    void throughBlockCorridors(std::int32_t number) {
        throughPlacement(number);
        outlineRooms(*gen, *tables);
        openSharedWalls(*gen, *tables);
        doorRoomsWithinBlocks(*gen, *tables);
        joinNeighbourBlocks(*gen, *tables);
        const int before = draw->commandCount;
        layBlockCorridors(*gen, *tables);
        corridorsFrom = before;
        // Each corridor adds a move and a line, so half the added commands is the number of
        // corridors: 28 commands for the 14 corridors of map 1.
        corridors = (draw->commandCount - before) / 2;
    }
    std::vector<std::pair<int, int>> emptyBlocks() const {
        std::vector<std::pair<int, int>> empty;
        for (int r = 0; r < blockRows; ++r) {
            for (int c = 0; c < blockColumns; ++c) {
                if (tables->blockRoomCount[{c, r}] == 0) {
                    empty.emplace_back(c, r);
                }
            }
        }
        return empty;
    }
    std::vector<std::pair<int, int>> junctionPoints() const {
        std::vector<std::pair<int, int>> points;
        const Path& junctions = tables->junctions;
        for (int i = 0; i < junctions.count; ++i) {
            points.emplace_back(junctions.points[i].x, junctions.points[i].y);
        }
        return points;
    }
    const Room& room(int i) const { return tables->rooms[static_cast<std::size_t>(i)]; }
    std::uint64_t drawsMade() const { return gen->randomState.draws; }

    // Members are destroyed in reverse order of declaration, so the tables and the generation are
    // gone before the drawing list that the generation was built over.
    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<Generation> gen;
    std::unique_ptr<DungeonTables> tables;
    int corridorsFrom = 0;
    int corridors = 0;
};

TEST_F(DungeonPhasesTest, SetupDrawsTheBackgroundAfterTheColours) {
    start(1);
    EXPECT_EQ(draw->colorCount, 11);
    // Cutting the text at the first move skips what comes before the commands, such as the
    // colours. The closing "draws 0" repeats the 0 passed to dumpText; the generator's own count
    // is checked below.
    EXPECT_EQ(dumpText(*draw, 0).substr(dumpText(*draw, 0).find("move")),
              "move 0 0 10\nbox 499 679 10\ndraws 0\n");
    // Setup must leave the random sequence untouched, or the placement that follows would shift.
    EXPECT_EQ(drawsMade(), 0u);
    EXPECT_EQ(gridText(gen->grid).find_first_not_of(" \n"), std::string::npos);
}

TEST_F(DungeonPhasesTest, NumberOnePlacesFortyRooms) {
    throughPlacement(1);
    EXPECT_EQ(tables->roomCount, 40);
    EXPECT_EQ(room(0).shape, 2u);
    EXPECT_EQ(room(0).orientation, 0);
    EXPECT_EQ(std::vector<int>({room(0).minX, room(0).maxX, room(0).minY, room(0).maxY}),
              std::vector<int>({0, 30, 0, 20}));
    EXPECT_EQ(room(1).shape, 1u);
    EXPECT_EQ(room(1).orientation, 2);
    EXPECT_EQ(std::vector<int>({room(1).minX, room(1).maxX, room(1).minY, room(1).maxY}),
              std::vector<int>({20, 40, 100, 120}));
    // A block spans 40 units each way, so bounds that start at (20, 100) fall in column 20 / 40 =
    // 0 and row 100 / 40 = 2.
    EXPECT_EQ((tables->blockRooms[{0, 2}][0]), &tables->rooms[1]);
    // Room 1's cells: columns 0 to 2 of rows 0 and 1 (other rooms may share them).
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(gen->grid.get(x, y), markRoom) << x << ", " << y;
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
    EXPECT_EQ((tables->blockRooms[{0, 7}][0]), &tables->rooms[0]);
    // One of the 40 attempts finds its block full and places nothing, which leaves 39 rooms. The
    // replay below skips 36 * 3 = 108 draws to reach that attempt's column and row.
    EXPECT_EQ(tables->roomCount, 39);
    EXPECT_EQ((tables->blockRoomCount[{4, 5}]), 3);
    // The 37th attempt's block, from the sequence itself.
    RandomState state;
    Random replay(state, 2);
    for (int i = 0; i < 36 * 3; ++i) {
        replay.rawDraw();
    }
    EXPECT_EQ(replay.scaled(6), 4);
    EXPECT_EQ(replay.scaled(8), 5);
}

TEST_F(DungeonPhasesTest, PlacementConsumesExactly120Draws) {
    // The count must hold for map 2 as well, where an attempt meets a full block: it still takes
    // its three draws, which keeps later phases at the same place in the sequence.
    for (std::int32_t number : {1, 2, 42, 111, 1000001, 2147483647}) {
        throughPlacement(number);
        EXPECT_EQ(drawsMade(), 120u) << number;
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
        // Bounds are shifted by 5 and 10 units, doubled to drawing coordinates and widened by 1 on
        // each side. Room 0, which spans 0 to 30 by 0 to 20, gives a move to (5 * 2 - 1, 30 * 2 -
        // 1) = (9, 59) and a box to (35 * 2 + 1, 10 * 2 + 1) = (71, 21).
        EXPECT_EQ(expected, "move " + std::to_string((r.minX + 5) * 2 - 1) + ' ' +
                                std::to_string((r.maxY + 10) * 2 - 1) + " 0\nbox " +
                                std::to_string((r.maxX + 5) * 2 + 1) + ' ' +
                                std::to_string((r.minY + 10) * 2 + 1) + " 0\n")
            << "room " << i;
    }
}

TEST_F(DungeonPhasesTest, OutlinesFollowAllTheBoxes) {
    throughPlacement(2);
    outlineRooms(*gen, *tables);
    // The background takes two commands, each room's box two, and each outline eight: four walls
    // of one move and one line. The outlines start at 2 + 78 = 80, an even index, so moves fall on
    // even indexes and lines on odd ones.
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
        // Undoes the drawing's scale and offset, then takes off 15 units for the point within a
        // block where a corridor ends: x = 120 gives 60 - 5 - 15 = 40, which is block column 1.
        const auto block = [&](int at) {
            return "(" + std::to_string((draw->x[at] / 2 - 5 - 15) / 40) + ", " +
                   std::to_string((draw->y[at] / 2 - 10 - 15) / 40) + ")";
        };
        // The move at i stands at the corridor's farther end and the line at i + 1 runs back to
        // the nearer one, so the line's end is named first.
        ends.push_back(block(i + 1) + "-" + block(i));
    }
    // Stacked pairs come first, column by column, then side-by-side pairs, row by row: eight
    // vertical corridors and six horizontal ones.
    EXPECT_EQ(ends, (std::vector<std::string>{"(1, 2)-(1, 3)", "(1, 3)-(1, 4)", "(1, 4)-(1, 5)",
                                              "(2, 1)-(2, 2)", "(2, 6)-(2, 7)", "(3, 2)-(3, 3)",
                                              "(4, 1)-(4, 2)", "(5, 3)-(5, 4)", "(1, 2)-(2, 2)",
                                              "(2, 2)-(3, 2)", "(3, 2)-(4, 2)", "(0, 3)-(1, 3)",
                                              "(1, 7)-(2, 7)", "(4, 7)-(5, 7)"}));
    const auto points = junctionPoints();
    // Two ends for each of 14 corridors. Cell (5, 13) belongs to block (1, 3), as 1 * 4 + 1 and 3
    // * 4 + 1, and is stored twice here because only a repeat of the point stored just before is
    // left out.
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
    const IntArray& grid = gen->grid;
    // Cell (5, 13) ends one corridor and begins the next, so a junction mark laid before the
    // second corridor's own marks could be overwritten by them.
    for (const auto& [x, y] : junctionPoints()) {
        EXPECT_EQ(grid.get(x, y), markJunction) << x << ", " << y;
    }
    // Between (1, 2) and (1, 3): cells (5, 10) to (5, 12) hold the corridor.
    for (int y = 10; y <= 12; ++y) {
        EXPECT_EQ(grid.get(5, y), markVertical) << y;
    }
}

// Each generation draws from its own sequence and marks its own grid: two
// run phase by phase in step on one thread give the maps they give alone.
// The phases' gathered rooms and joinable pairs against plain loops over the
// blocks, on the tables of many maps after placement: every room of every
// block in both orders, all but each block's first, all but its last.
TEST_F(DungeonPhasesTest, GatheredRoomsAndJoinablePairsFollowTheBlocks) {
    // Which rooms to gather: blocks row by row or column by column, in each block starting at room
    // `from` and dropping the last `leaveOut`. In a block of three rooms, from 1 gives rooms 1 and
    // 2, and leaveOut 1 gives rooms 0 and 1.
    struct Gather {
        bool byRow;
        int from;
        int leaveOut;
    };
    for (std::int32_t number = 1; number <= 300; ++number) {
        throughPlacement(number);
        for (const Gather g :
             {Gather{true, 0, 0}, Gather{false, 0, 0}, Gather{false, 1, 0}, Gather{false, 0, 1}}) {
            std::vector<const Room*> expected;
            for (int o = 0; o < (g.byRow ? blockRows : blockColumns); ++o) {
                for (int i = 0; i < (g.byRow ? blockColumns : blockRows); ++i) {
                    const Block b = g.byRow ? Block{i, o} : Block{o, i};
                    for (int k = g.from; k < tables->blockRoomCount[b] - g.leaveOut; ++k) {
                        expected.push_back(&tables->room(b, k));
                    }
                }
            }
            RoomOrder order;
            tables->gatherRooms(order, g.byRow, g.from, g.leaveOut);
            const std::vector<const Room*> gathered(order.rooms.begin(),
                                                    order.rooms.begin() + order.count);
            // Rooms are compared by address, so the right rooms in a wrong order still fail.
            ASSERT_EQ(gathered, expected) << "map " << number << ", from " << g.from;
            for (std::size_t i = 0; i < order.count; ++i) {
                const Block b = order.blocks[i];
                ASSERT_EQ(order.rooms[i]->minX / blockSize, b.c) << "map " << number;
                ASSERT_EQ(order.rooms[i]->minY / blockSize, b.r) << "map " << number;
            }
        }
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t r = 0; r < blockRows; ++r) {
                // Looking only right and down visits each pair of neighbouring blocks once.
                for (const Block other : {Block{c + 1, r}, Block{c, r + 1}}) {
                    if (other.c >= blockColumns || other.r >= blockRows) {
                        continue;
                    }
                    const BlockRooms a = tables->roomsOf({c, r});
                    const BlockRooms b = tables->roomsOf(other);
                    bool joinable = false;
                    if (a.count > 0 && b.count > 0) {
                        // The gap is vertical when b starts at or past a's maxY, otherwise
                        // horizontal. A box ending at 30 before one starting at 40 leaves 10 and
                        // is joinable; one ending at 20 leaves 20, which is too wide. A gap of 0
                        // means the boxes touch, and they are not joinable either.
                        const int gap = b.box.minY >= a.box.maxY ? b.box.minY - a.box.maxY
                                                                 : b.box.minX - a.box.maxX;
                        joinable = gap != 0 && gap <= 10;
                    }
                    ASSERT_EQ(blocksJoinable(a, b), joinable)
                        << "map " << number << ", block " << c << ", " << r;
                }
            }
        }
    }
}

// openSharedWalls against the plain loops over every pair it stands for, on
// two generations of each map run in step: for each room, column by column,
// each room of the block to its right, then of the block below, counted when
// they adjoin and opened (openSharedWall draws nothing for a pair whose
// bounds do not meet). The strokes, draws and counts must be the same.
TEST(DungeonStateTest, SharedWallsOpenEveryPairInTheOrderOfThePlainLoops) {
    std::vector<std::int32_t> numbers = {1000001, -7, -2147483647 - 1, 2147483647};
    for (std::int32_t number = 1; number <= 300; ++number) {
        numbers.push_back(number);
    }
    for (const std::int32_t number : numbers) {
        std::unique_ptr<kvDraw> draws[2];
        std::unique_ptr<Generation> gens[2];
        std::unique_ptr<DungeonTables> tables[2];
        // Both runs are brought to the same point. Index 0 then goes through openSharedWalls and
        // index 1 through the loops below.
        for (int i = 0; i < 2; ++i) {
            draws[i] = std::make_unique<kvDraw>();
            gens[i] = std::make_unique<Generation>(number, *draws[i]);
            tables[i] = std::make_unique<DungeonTables>();
            startMap(*gens[i], *tables[i]);
            placeRooms(*gens[i], *tables[i]);
            outlineRooms(*gens[i], *tables[i]);
        }
        openSharedWalls(*gens[0], *tables[0]);
        Generation& gen = *gens[1];
        DungeonTables& plain = *tables[1];
        plain.adjoinCount.fill(0);
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t r = 0; r < blockRows; ++r) {
                for (std::int32_t i = 0; i < plain.blockRoomCount[{c, r}]; ++i) {
                    const Room& a = plain.room({c, r}, i);
                    // For each room the block to the right comes before the one below; another
                    // order would put the strokes in a different sequence and the dumps would
                    // differ.
                    for (const Block other : {Block{c + 1, r}, Block{c, r + 1}}) {
                        if (other.c >= blockColumns || other.r >= blockRows) {
                            continue;
                        }
                        for (std::int32_t j = 0; j < plain.blockRoomCount[other]; ++j) {
                            const Room& b = plain.room(other, j);
                            if (roomsAdjoin(a, b)) {
                                ++plain.adjoinCount[{c, r}];
                                ++plain.adjoinCount[other];
                            }
                            openSharedWall(gen, a, b);
                        }
                    }
                }
            }
        }
        // Both dumps are given the same draw count, so they compare the drawings alone. The real
        // count and the state word are checked separately, since a different state would alter the
        // phases that follow.
        ASSERT_EQ(dumpText(*draws[0], 0), dumpText(*draws[1], 0)) << number;
        ASSERT_EQ(gens[0]->randomState.draws, gens[1]->randomState.draws) << number;
        ASSERT_EQ(gens[0]->randomState.word, gens[1]->randomState.word) << number;
        ASSERT_TRUE(tables[0]->adjoinCount == tables[1]->adjoinCount) << number;
    }
}

// A map whose blocks are all empty has the most block corridors, 42 stacked
// and 40 side by side, and the most junction cells: two for each, none of
// them a repeat of the one before. They all fit the tables' own storage.
TEST(DungeonStateTest, EveryBlockEmptyGivesTheMostJunctionCellsInTheTablesOwnStorage) {
    const auto draw = std::make_unique<kvDraw>();
    Generation gen(1, *draw);
    const auto tables = std::make_unique<DungeonTables>();
    startMap(gen, *tables);
    // Without placeRooms no block holds a room when the corridors are laid: 6 columns of 7 stacked
    // pairs and 8 rows of 5 side-by-side pairs make 82 corridors.
    layBlockCorridors(gen, *tables);
    const Path& junctions = tables->junctions;
    ASSERT_EQ(junctions.count, 164);
    EXPECT_EQ(static_cast<std::size_t>(junctions.count), DungeonTables::junctionRoom);
    EXPECT_EQ(junctions.points.begin(), tables->junctionCells.points);
    // Each corridor stores its farther end first: block (0, 1) is cell (1, 5) and block (0, 0) is
    // cell (1, 1). The last corridor joins blocks (4, 7) and (5, 7), so its nearer end, (4 * 4 +
    // 1, 7 * 4 + 1) = (17, 29), is stored last.
    EXPECT_EQ(junctions.points[0], kvPoint(1, 5));
    EXPECT_EQ(junctions.points[1], kvPoint(1, 1));
    EXPECT_EQ(junctions.points[163], kvPoint(17, 29));
}

TEST(DungeonStateTest, TwoGenerationsInStepKeepTheirOwnState) {
    const std::int32_t numbers[] = {1, 42};
    std::unique_ptr<kvDraw> draws[2];
    std::unique_ptr<Generation> gens[2];
    std::unique_ptr<DungeonTables> tables[2];
    for (int i = 0; i < 2; ++i) {
        draws[i] = std::make_unique<kvDraw>();
        gens[i] = std::make_unique<Generation>(numbers[i], *draws[i]);
        tables[i] = std::make_unique<DungeonTables>();
    }
    // The phases stand in generation order. A lambda without captures converts to this function
    // pointer type, which adapts phases called with other arguments, such as breakCorridorLoops,
    // which is given no tables.
    const std::vector<void (*)(Generation&, DungeonTables&)> phases = {
        startMap,
        placeRooms,
        [](Generation& g, DungeonTables& t) { outlineRooms(g, t); },
        openSharedWalls,
        [](Generation& g, DungeonTables& t) { doorRoomsWithinBlocks(g, t); },
        joinNeighbourBlocks,
        connectEmptyBlocks,
        [](Generation& g, DungeonTables&) { breakCorridorLoops(g); },
        settleIsolatedBlocks,
        [](Generation& g, DungeonTables& t) { numberRooms(g, t); },
        [](Generation& g, DungeonTables&) { dotGrid(g); },
    };
    for (const auto phase : phases) {
        // Both maps take a phase before either takes the next, so any state shared between the
        // generations would mix their results.
        for (int i = 0; i < 2; ++i) {
            phase(*gens[i], *tables[i]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const std::string name = defaultMapName(numbers[i]);
        drawSheetTexts(*gens[i], name.c_str());
        EXPECT_EQ(dumpText(*draws[i], gens[i]->randomState.draws),
                  dumpMap(numbers[i], name.c_str()))
            << numbers[i];
    }
}

// Numbers whose placement draws a column of 6 or a row of 8 (raw value 32767).
TEST(DungeonEdgeTest, DrawsBeyondTheLayoutPlaceNothing) {
    int found = 0;
    for (std::int32_t number = 1; number < 20000 && found < 3; ++number) {
        RandomState state;
        Random replay(state, number);
        int valid = 0;
        bool outside = false;
        for (int attempt = 0; attempt < 40; ++attempt) {
            // Each draw is a statement of its own, so the second is taken even when the first is
            // outside. Joined with || it could be skipped, and the replay would fall out of step
            // with placement.
            const bool column = replay.rawDraw() == 32767;
            const bool row = replay.rawDraw() == 32767;
            replay.rawDraw();
            outside = outside || column || row;
            valid += column || row ? 0 : 1;
        }
        if (!outside) {
            continue;
        }
        ++found;
        const auto draw = std::make_unique<kvDraw>();
        Generation gen(number, *draw);
        const auto tables = std::make_unique<DungeonTables>();
        startMap(gen, *tables);
        placeRooms(gen, *tables);
        // This is not an equality, since an attempt inside the layout may still meet a full block.
        EXPECT_LE(tables->roomCount, valid) << number;
        int inBlocks = 0;
        for (const int count : tables->blockRoomCount.values) {
            inBlocks += count;
        }
        EXPECT_EQ(inBlocks, tables->roomCount) << number;
        // And the rest of the map is made as for any number.
        const auto whole = std::make_unique<kvDraw>();
        makeDungeon(number, "edge", *whole);
        ASSERT_GE(whole->textCount, 2);
        // The name is the last text written, so finding it there shows that the run reached its
        // end.
        EXPECT_STREQ(whole->texts[whole->textCount - 1].get(), "edge");
    }
    EXPECT_EQ(found, 3);
}

// Positions of the dots at the limits of the two passes, rows and then columns. No expected
// position is (-1, -1), so a dot that was not seen fails its comparison.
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
            // Dots are counted from 0: the 4176 dots of the rows end at index 4175, and the 4160
            // of the columns begin at 4176, which makes 8336 in all.
            if (dots.count == 4175) {
                dots.lastOfRows = at;
            }
            if (dots.count == 4176) {
                dots.firstOfColumns = at;
            }
            dots.last = at;
            // No dot may lie left of 10 or above 20, and the corner (490, 660) must stay free.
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
        // A text command's code is codeTextBase plus the index of its text, which ties the last
        // two commands to the last two texts.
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
    Generation gen(1000001, *draw);
    const auto tables = std::make_unique<DungeonTables>();
    startMap(gen, *tables);
    placeRooms(gen, *tables);
    const int placed = tables->roomCount;
    outlineRooms(gen, *tables);
    openSharedWalls(gen, *tables);
    doorRoomsWithinBlocks(gen, *tables);
    joinNeighbourBlocks(gen, *tables);
    connectEmptyBlocks(gen, *tables);
    breakCorridorLoops(gen);
    // Only commands added from here on are searched, so a silver box from an earlier phase cannot
    // be counted as an erased room.
    const int before = draw->commandCount;
    settleIsolatedBlocks(gen, *tables);
    int kept = 0;
    for (const int count : tables->blockRoomCount.values) {
        kept += count;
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
        // The threads write to separate strings and are joined before either string is read, so a
        // difference can only come from state that the generations share.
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
    // These pixels leave too little room for the 9287 commands of map 1, so generation must stop
    // with an error. The next map gets a new list, because the full one keeps its pixels.
    for (int i = 0; i < 31000; ++i) {
        full->addPixel(0, 0, 0);
    }
    EXPECT_THROW(makeDungeon(1, "kvDun1.gif", *full), CapacityError);
    const auto draw = std::make_unique<kvDraw>();
    makeDungeon(1, "kvDun1.gif", *draw);
    EXPECT_EQ(draw->commandCount, 9287);
}

}  // namespace
}  // namespace torvane
