// Phases 10 and 11: room numbers and the dotted cell grid. Neither draws from
// the random source.
#include "generator/map_helpers.h"
#include "generator/phases.h"

namespace torvane {

std::int32_t numberRooms(Generation& gen, const DungeonTables& tables) {
    // Row of blocks by row from the top, left to right, each block's rooms in
    // placement order; erased blocks hold no rooms and leave no gap.
    std::int32_t number = 0;
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t i = 0; i < tables.blockRoomCount[{c, r}]; ++i) {
                drawRoomNumber(gen, tables.room({c, r}, i), ++number);
            }
        }
    }
    return number;
}

namespace {

// The dots along one cell line, from `from` up to but not including `to`: at
// odd coordinates on a dense line, at multiples of 5 on the others; in
// increasing order.
template <typename Dot>
void dotLine(std::int32_t from, std::int32_t to, bool dense, Dot dot) {
    const auto dotted = [dense](std::int64_t v) { return dense ? v % 2 != 0 : v % 5 == 0; };
    std::int64_t v = from;
    while (v < to && !dotted(v)) {
        ++v;
    }
    for (; v < to; v += dense ? 2 : 5) {
        dot(static_cast<std::int32_t>(v));
    }
}

}  // namespace

void dotGrid(Generation& gen) {
    const std::int32_t top = toSheetY(gen, 0);
    const std::int32_t bottom = toSheetY(gen, 320);
    const std::int32_t left = toSheetX(gen, 0);
    const std::int32_t right = toSheetX(gen, 240);
    const std::int32_t step = gen.sheetScale * 10;
    kvDraw& draw = gen.draw;
    // Rows first, then columns. Every fifth cell line from the top and left
    // edges is dense; the rows include the bottom line but stop before the
    // right-hand one, the columns the other way round.
    for (std::int32_t y = top; step > 0 && y <= bottom; y += step) {
        dotLine(left, right, (y - top) % 50 == 0,
                [&](std::int32_t x) { draw.addPixel(x, y, gen.colGrey); });
    }
    for (std::int32_t x = left; step > 0 && x <= right; x += step) {
        dotLine(top, bottom, (x - left) % 50 == 0,
                [&](std::int32_t y) { draw.addPixel(x, y, gen.colGrey); });
    }
}

}  // namespace torvane
