// The map's layout of blocks and the driver's per-block tables. Block (c, r),
// column 0 to 5 and row 0 to 7, covers map x 40c to 40c + 40 and y 40r to
// 40r + 40, that is grid cells 4c to 4c + 3 across and 4r to 4r + 3 down.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "drawing/sheet.h"
#include "generator/path.h"
#include "generator/wrapping.h"

namespace torvane {

constexpr std::int32_t blockColumns = 6;
constexpr std::int32_t blockRows = 8;
constexpr std::int32_t blockSize = 40;  // map units
constexpr std::int32_t cellSize = sheet::mapUnitsPerCell;
constexpr std::int32_t cellsPerBlock = 4;  // across and down
constexpr std::int32_t maxRoomsPerBlock = 3;
constexpr std::int32_t maxRooms = 40;  // one per placement attempt
constexpr std::int32_t gridColumns = sheet::columns;
constexpr std::int32_t gridRows = sheet::rows;

// A block's place in the layout.
struct Block {
    std::int32_t c;  // column, 0 to 5
    std::int32_t r;  // row, 0 to 7
};

// One value per block. `[]` takes a block on the layout by construction (the
// driver's loops); `at` checks, for a block worked out from other data.
template <typename T>
class BlockTable {
  public:
    T& operator[](Block b) { return values[index(b)]; }
    const T& operator[](Block b) const { return values[index(b)]; }

    // Throws std::out_of_range naming the block and the layout when the block
    // lies outside it.
    T& at(Block b) {
        check(b);
        return values[index(b)];
    }
    const T& at(Block b) const {
        check(b);
        return values[index(b)];
    }

    void fill(const T& value) { values.fill(value); }
    bool operator==(const BlockTable&) const = default;

    // Column by column, each column's rows in order.
    std::array<T, blockColumns * blockRows> values{};

  private:
    static std::size_t index(Block b) { return static_cast<std::size_t>(b.c * blockRows + b.r); }
    static void check(Block b) {
        if (b.c < 0 || b.c >= blockColumns || b.r < 0 || b.r >= blockRows) {
            throw std::out_of_range("BlockTable::at: block (" + std::to_string(b.c) + ", " +
                                    std::to_string(b.r) + ") is outside the layout of " +
                                    std::to_string(blockColumns) + " by " +
                                    std::to_string(blockRows) + " blocks");
        }
    }
};

// The bounds of the rooms of one block, with the meaning and empty values of
// the first four fields of a Path.
struct BlockBox {
    std::int32_t minX = Path::emptyMin;
    std::int32_t maxX = Path::emptyMax;
    std::int32_t maxY = Path::emptyMax;
    std::int32_t minY = Path::emptyMin;

    // Widens the box to take in the room's bounds (by selects, not branches
    // that would follow the random layout).
    void grow(const Path& room) {
        minX = pickOf(room.minX < minX, room.minX, minX);
        maxX = pickOf(room.maxX > maxX, room.maxX, maxX);
        maxY = pickOf(room.maxY > maxY, room.maxY, maxY);
        minY = pickOf(room.minY < minY, room.minY, minY);
    }
};

// Sets of blocks as the bits of one word, for phases that test every block
// or every neighbouring pair: the tests are made without a branch and only
// the blocks in the set are visited, which spares the mispredicted branches
// of a loop over 48 blocks whose outcomes follow the random layout. A block's
// bit is its place in the tables' order, column by column (columnBit), or row
// by row (rowBit); visiting the bits from the lowest visits the blocks in
// that order.
using BlockBits = std::uint64_t;
static_assert(blockColumns * blockRows <= 64);

constexpr int columnBit(Block b) {
    return b.c * blockRows + b.r;
}
constexpr int rowBit(Block b) {
    return b.r * blockColumns + b.c;
}
constexpr Block blockOfColumnBit(int bit) {
    return {bit / blockRows, bit % blockRows};
}
constexpr Block blockOfRowBit(int bit) {
    return {bit % blockColumns, bit / blockColumns};
}

// Calls visit(bit) for every set bit, lowest first.
template <typename Visit>
void forEachBit(BlockBits bits, Visit visit) {
    while (bits != 0) {
        visit(std::countr_zero(bits));
        bits &= bits - 1;
    }
}

// A counter per block: the links and the adjoining pairs.
using BlockCounts = BlockTable<std::int32_t>;

// The rooms of one block in placement order; slots for four, at most three used.
using BlockRoomList = std::array<Room*, maxRoomsPerBlock + 1>;

}  // namespace torvane
