// The twelve phases of a generation, in the order makeDungeon runs them, and
// the driver's tables that carry what one phase leaves to the next. Every
// random decision comes from the one sequence of the generation, consumed in
// call order, so the phases must run in this order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "generator/blocks.h"
#include "generator/generation.h"
#include "generator/joins_walkers.h"
#include "generator/path.h"

namespace torvane {

// Rooms in the order a phase visits them, each with its block.
struct RoomOrder {
    // Every block's three slots, and three more that a last block's unused
    // slots are copied to.
    static constexpr std::size_t capacity =
        blockColumns * blockRows * maxRoomsPerBlock + maxRoomsPerBlock;
    std::array<const Room*, capacity> rooms;
    std::array<Block, capacity> blocks;
    std::size_t count = 0;
};

// Four 32-bit lanes that one operation works on together (GCC's and Clang's
// vector extension; without vector instructions the compiler splits it).
using Lanes = std::int32_t __attribute__((vector_size(16)));

// The bounds of a block's room slots, slot k at k, as placement leaves them;
// slots at and past the block's count hold nothing that counts. Each is read
// as four lanes.
struct SlotBounds {
    using Slots = std::array<std::int32_t, 4>;
    alignas(16) Slots minX;
    alignas(16) Slots maxX;
    alignas(16) Slots minY;
    alignas(16) Slots maxY;

    static Lanes lanes(const Slots& slots) {
        Lanes values;
        std::memcpy(&values, slots.data(), sizeof values);
        return values;
    }
};

// The driver's tables, for one generation.
struct DungeonTables {
    std::array<Room, maxRooms> rooms;  // the first roomCount, in creation order
    std::int32_t roomCount = 0;
    BlockTable<BlockRoomList> blockRooms;  // each block's rooms in placement order
    BlockCounts blockRoomCount;            // 0 to 3; 0 once a block's rooms are erased
    BlockCounts nextOrientation;           // the corner the block's next room goes to
    BlockTable<BlockBox> blockBoxes;       // the bounds of each block's rooms
    BlockTable<SlotBounds> slotBounds;     // each placed room's bounds, by block and slot
    BlockCounts links;                     // connections that reach each block
    BlockCounts adjoinCount;               // adjoining room pairs that involve each block
    // Room for the most junction cells a map has, two for each corridor
    // between neighbouring empty blocks (42 stacked pairs and 40 side by
    // side), so that their path never reaches the heap; left unwritten
    // until a cell is added, as a path's own first points are.
    static constexpr std::size_t junctionRoom =
        2 * ((blockRows - 1) * blockColumns + (blockColumns - 1) * blockRows);
    union JunctionCells {
        JunctionCells() {}
        kvPoint points[junctionRoom];
    } junctionCells;
    Path junctions{junctionCells.points, junctionRoom};  // junction cells of those corridors

    DungeonTables() = default;
    DungeonTables(const DungeonTables&) = delete;
    DungeonTables& operator=(const DungeonTables&) = delete;

    BlockRooms roomsOf(Block b) const { return {blockRooms[b], blockRoomCount[b], blockBoxes[b]}; }
    const Room& room(Block b, std::int32_t i) const {
        return *blockRooms[b][static_cast<std::size_t>(i)];
    }

    // Gathers the rooms of every block, column by column (each column's rows
    // in order) or row by row, each block's in placement order from its slot
    // `from` on, leaving out its last `leaveOut`. Gathered without a branch:
    // each block's next three slots are copied and the end moves on by how
    // many of them count, so the next block overwrites the rest. (A loop over
    // each block's rooms mispredicts its end at most blocks, since the counts
    // follow the random layout.)
    void gatherRooms(RoomOrder& order, bool byRow, std::int32_t from, std::int32_t leaveOut) const {
        std::size_t end = 0;
        const std::int32_t outer = byRow ? blockRows : blockColumns;
        const std::int32_t inner = byRow ? blockColumns : blockRows;
        const auto slot = static_cast<std::size_t>(from);
        for (std::int32_t o = 0; o < outer; ++o) {
            for (std::int32_t i = 0; i < inner; ++i) {
                const Block b = byRow ? Block{i, o} : Block{o, i};
                const BlockRoomList& list = blockRooms[b];
                for (std::size_t k = 0; k < maxRoomsPerBlock; ++k) {
                    order.rooms[end + k] = list[slot + k];
                    order.blocks[end + k] = b;
                }
                const std::int32_t n = std::clamp(blockRoomCount[b], 0, maxRoomsPerBlock);
                end += static_cast<std::size_t>(std::max(n - from - leaveOut, 0));
            }
        }
        order.count = end;
    }
};

// 1: the sheet's background, and each block's first corner. (The generation
// itself, built before, holds the seeded source, the empty grid and the sheet.)
void startMap(Generation& gen, DungeonTables& tables);
// 2: 40 attempts, three draws each, to place a room into a corner of a block.
void placeRooms(Generation& gen, DungeonTables& tables);
// 3: every room's four walls, after all the floors.
void outlineRooms(Generation& gen, const DungeonTables& tables);
// 4: the walls that rooms of neighbouring blocks share, and the adjoining pairs.
void openSharedWalls(Generation& gen, DungeonTables& tables);
// 5: doors between the rooms of one block.
void doorRoomsWithinBlocks(Generation& gen, const DungeonTables& tables);
// 6: passages across narrow gaps between neighbouring blocks.
void joinNeighbourBlocks(Generation& gen, DungeonTables& tables);
// 7: corridors through the empty blocks (layBlockCorridors), then out from
// their junction cells to whatever they meet.
void connectEmptyBlocks(Generation& gen, DungeonTables& tables);
void layBlockCorridors(Generation& gen, DungeonTables& tables);
// 8: small closed squares of corridors cut open on one side.
void breakCorridorLoops(Generation& gen);
// 9: blocks nothing reaches get a door onto a corridor, or are erased.
void settleIsolatedBlocks(Generation& gen, DungeonTables& tables);
// 10: the rooms still on the map numbered from 1; returns how many.
std::int32_t numberRooms(Generation& gen, const DungeonTables& tables);
// 11: the dotted cell grid over the whole map.
void dotGrid(Generation& gen);
// 12 is drawSheetTexts (map_helpers.h): the credit line and the map name, on
// top of everything; the working state is released as the generation ends.

}  // namespace torvane
