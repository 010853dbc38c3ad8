// The map's layout of blocks and the driver's per-block tables. Block (c, r),
// column 0 to 5 and row 0 to 7, covers map x 40c to 40c + 40 and y 40r to
// 40r + 40, that is grid cells 4c to 4c + 3 across and 4r to 4r + 3 down.
#pragma once

#include <array>
#include <cstdint>

#include "generator/path.h"

namespace torvane {

constexpr std::int32_t blockColumns = 6;
constexpr std::int32_t blockRows = 8;
constexpr std::int32_t blockSize = 40;     // map units
constexpr std::int32_t cellSize = 10;      // map units
constexpr std::int32_t cellsPerBlock = 4;  // across and down
constexpr std::int32_t maxRoomsPerBlock = 3;
constexpr std::int32_t maxRooms = 40;  // one per placement attempt
constexpr std::int32_t gridColumns = 24;
constexpr std::int32_t gridRows = 32;

// The bounds of the rooms of one block, with the meaning and empty values of
// the first four fields of a Path.
struct BlockBox {
    std::int32_t minX = Path::emptyMin;
    std::int32_t maxX = Path::emptyMax;
    std::int32_t maxY = Path::emptyMax;
    std::int32_t minY = Path::emptyMin;

    // Widens the box to take in the room's bounds.
    void grow(const Path& room) {
        if (room.minX < minX) {
            minX = room.minX;
        }
        if (room.maxX > maxX) {
            maxX = room.maxX;
        }
        if (room.maxY > maxY) {
            maxY = room.maxY;
        }
        if (room.minY < minY) {
            minY = room.minY;
        }
    }
};

// A counter per block, indexed [column][row]: the links and adjoining pairs.
using BlockCounts = std::array<std::array<std::int32_t, blockRows>, blockColumns>;

// The rooms of one block in placement order; slots for four, at most three used.
using BlockRoomList = std::array<Room*, maxRoomsPerBlock + 1>;

// Adds one to counts[c][r] for a block on the map; the walkers can only reach
// such blocks, but no table is indexed outside its bounds whatever they meet.
inline void countBlock(BlockCounts& counts, std::int32_t c, std::int32_t r) {
    if (c >= 0 && c < blockColumns && r >= 0 && r < blockRows) {
        ++counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
}

}  // namespace torvane
