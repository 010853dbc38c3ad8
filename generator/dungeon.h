// makeDungeon: the one entry point of the dungeon generator. Fills an empty
// drawing list with the complete map of a dungeon number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "drawing/draw_list.h"
#include "generator/blocks.h"
#include "generator/cell_grid.h"
#include "generator/path.h"
#include "generator/random.h"

namespace torvane {

// Appends the whole map of `number` to `draw` (a fresh, empty list): colours,
// background, rooms, walls, doors, corridors, room numbers, grid dots, the
// credit line and `mapName`. The same number always gives the same list.
// One generation runs at a time per thread. Throws what the drawing list and
// the paths throw on a full table (no map comes near either); nothing leaks.
void makeDungeon(std::int32_t number, const char* mapName, kvDraw& draw);

// What a generation tells about itself beyond its list, for the checks that
// sweep the whole range. The draws are raw random draws (Random::rawDraw).
struct GenerationStats {
    std::uint64_t placementDraws = 0;  // made by the room placement phase
    std::uint64_t draws = 0;           // made by the whole generation
    std::int32_t roomsMade = 0;        // rooms placed
    std::int32_t roomsNumbered = 0;    // rooms still on the map, each with its number
};

// makeDungeon, filling `stats` as well; the map is the same. (A name of its
// own, so that &makeDungeon stays one function.)
void makeDungeonWithStats(std::int32_t number, const char* mapName, kvDraw& draw,
                          GenerationStats& stats);

// One generation in progress: the driver's tables and its twelve phases, in the
// order makeDungeon runs them. Constructing it is the setup phase: it points
// the thread's generator state at its own random source and grid and at
// `draw`. Every random decision comes from the one sequence that starts from
// the number, consumed in call order, so the phases must run in this order.
class DungeonBuild {
  public:
    DungeonBuild(std::int32_t number, kvDraw& draw);
    ~DungeonBuild();
    DungeonBuild(const DungeonBuild&) = delete;
    DungeonBuild& operator=(const DungeonBuild&) = delete;

    void placeRooms();                 // 2: 40 attempts, three draws each
    void outlineRooms();               // 3
    void openSharedWalls();            // 4: and count the adjoining pairs
    void doorRoomsWithinBlocks();      // 5
    void joinNeighbourBlocks();        // 6
    void layBlockCorridors();          // 7a: corridors between empty blocks
    void walkFromJunctions();          // 7b: corridors from their junction cells
    void breakCorridorLoops();         // 8
    void settleIsolatedBlocks();       // 9: a door onto a corridor, or erased
    void numberRooms();                // 10
    void dotGrid();                    // 11
    void finish(const char* mapName);  // 12: release, then the sheet texts

    // The driver's tables, indexed [column][row]; read by tests between phases.
    std::array<std::unique_ptr<Room>, maxRooms> rooms;  // in creation order
    std::int32_t roomCount = 0;
    std::array<std::array<BlockRoomList, blockRows>, blockColumns> blockRooms{};
    BlockCounts blockRoomCount{};
    BlockCounts nextOrientation{};
    std::array<std::array<BlockBox, blockRows>, blockColumns> blockBoxes{};
    BlockCounts links{};
    BlockCounts adjoinCount{};
    // Junction cells of the corridors between empty blocks, made in phase 7.
    std::unique_ptr<Path> junctions;

    IntArray* grid() const { return cellGrid.get(); }

  private:
    std::unique_ptr<Random> ownRandom;   // the driver's own draws
    std::unique_ptr<Random> random;      // curRandom: the operations' draws
    std::unique_ptr<IntArray> cellGrid;  // curGrid

    BlockRoomList& roomsOf(std::int32_t c, std::int32_t r);
    std::int32_t& countOf(BlockCounts& counts, std::int32_t c, std::int32_t r);
    void placeRoom(std::int32_t c, std::int32_t r, std::uint32_t shape);
};

}  // namespace torvane
