// Phases 10 and 11: room numbers and the dotted cell grid. Neither draws from
// the random source.
#include "drawing/sheet.h"
#include "generator/grid_dots.h"
#include "generator/map_helpers.h"
#include "generator/phases.h"

#include <vector>

namespace torvane {

std::int32_t numberRooms(Generation& gen, const DungeonTables& tables) {
    // Row of blocks by row from the top, left to right, each block's rooms in
    // placement order; erased blocks hold no rooms and leave no gap.
    RoomOrder order;
    tables.gatherRooms(order, true, 0, 0);
    for (std::size_t i = 0; i < order.count; ++i) {
        drawRoomNumber(gen, *order.rooms[i], static_cast<std::int32_t>(i + 1));
    }
    return static_cast<std::int32_t>(order.count);
}

namespace {

// The dots along one cell line from `from` up to but not including `to`, at
// odd coordinates on a dense line and at multiples of 5 on the others: the
// first of them and how many.
struct DotRun {
    std::int32_t first;
    std::int32_t count;
    std::int32_t step;
};

DotRun dotsAlong(std::int32_t from, std::int32_t to, bool dense) {
    const std::int32_t step = dense ? 2 : 5;
    // The first odd value, or the first multiple of 5, from `from` on (the
    // remainder takes the sign of `from`).
    const std::int32_t rest = dense ? from % 2 : from % 5;
    std::int64_t first = from;
    if (dense) {
        first += rest == 0 ? 1 : 0;
    } else if (rest != 0) {
        first += rest > 0 ? step - rest : -rest;
    }
    // Constant divisors: a division by a variable step costs more than the
    // rest of the run's bookkeeping.
    const std::int64_t span = to - first;
    const std::int64_t count = span <= 0 ? 0 : dense ? (span + 1) / 2 : (span + 4) / 5;
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(count), step};
}

}  // namespace

namespace {

// The dots of the whole map for a sheet transform (sheet = (map + offset) x
// scale), in the order they are appended.
GridDots gridDotsFor(std::int32_t offsetX, std::int32_t offsetY, std::int32_t scale) {
    const auto sheetX = [&](std::int32_t x) { return wrapMul(wrapAdd(x, offsetX), scale); };
    const auto sheetY = [&](std::int32_t y) { return wrapMul(wrapAdd(y, offsetY), scale); };
    const std::int32_t top = sheetY(0);
    const std::int32_t bottom = sheetY(sheet::mapHeight);
    const std::int32_t left = sheetX(0);
    const std::int32_t right = sheetX(sheet::mapWidth);
    const std::int32_t step = wrapMul(scale, sheet::mapUnitsPerCell);
    GridDots dots;
    const auto add = [&](std::int32_t x, std::int32_t y) {
        dots.xs.push_back(static_cast<std::int16_t>(x));
        dots.ys.push_back(static_cast<std::int16_t>(y));
    };
    // Rows first, then columns. Every fifth cell line from the top and left
    // edges is dense; the rows include the bottom line but stop before the
    // right-hand one, the columns the other way round.
    for (std::int32_t y = top; step > 0 && y <= bottom; y += step) {
        const DotRun run = dotsAlong(left, right, (y - top) % 50 == 0);
        for (std::int32_t i = 0; i < run.count; ++i) {
            add(run.first + i * run.step, y);
        }
    }
    for (std::int32_t x = left; step > 0 && x <= right; x += step) {
        const DotRun run = dotsAlong(top, bottom, (x - left) % 50 == 0);
        for (std::int32_t i = 0; i < run.count; ++i) {
            add(x, run.first + i * run.step);
        }
    }
    return dots;
}

}  // namespace

const GridDots& driversSheetDots() {
    static const GridDots dots =
        gridDotsFor(sheet::offsetX, sheet::offsetY, sheet::unitsPerMapUnit);
    return dots;
}

void dotGrid(Generation& gen) {
    kvDraw& draw = gen.draw;
    const std::int32_t first = draw.commandCount;
    const auto append = [&](const GridDots& dots) {
        draw.addPixels(dots.xs.data(), dots.ys.data(), static_cast<int>(dots.xs.size()),
                       gen.colGrey);
    };
    // Every map of the driver's sheet has the same dots: they are worked out
    // once for the process and copied. BM_MakeDungeon takes 7 % longer when
    // they are worked out for every map (medians of 7 runs, pinned).
    if (gen.sheetOffsetX == sheet::offsetX && gen.sheetOffsetY == sheet::offsetY &&
        gen.sheetScale == sheet::unitsPerMapUnit) {
        append(driversSheetDots());
    } else {
        append(gridDotsFor(gen.sheetOffsetX, gen.sheetOffsetY, gen.sheetScale));
    }
    gen.record(FeatureKind::GridDots, first, {}, 0, 0, sheet::mapWidth, sheet::mapHeight);
}

}  // namespace torvane
