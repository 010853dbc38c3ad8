/*
 * Readies one map's working state around the caller's drawing list.
 */
#include "generator/generation.h"

#include "drawing/sheet.h"
#include "generator/blocks.h"
#include "generator/map_helpers.h"

namespace torvane {

// Members initialise in declaration order, so randomState must stay declared ahead of random.
Generation::Generation(std::int32_t number, kvDraw& list)
    : draw(list), random(randomState, number), grid(gridColumns, gridRows, markEmpty) {
    initSheet(*this, sheet::width, sheet::height, sheet::unitsPerMapUnit);
    // Must follow initSheet, which leaves the offsets at zero.
    setSheetOffset(*this, sheet::offsetX, sheet::offsetY);
    corridorWidth = 17;
    eraseWidth = 17;
    openingWidth = 3;
    wallWidth = 3;
}

}  // namespace torvane
