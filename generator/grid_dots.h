// The dotted cell grid of the driver's sheet (its offsets and scale):
// the same dots, in the same order, on every map the driver makes.
#pragma once

#include <cstdint>
#include <vector>

namespace torvane {

// Dot k lies at (xs[k], ys[k]) in sheet units.
struct GridDots {
    std::vector<std::int16_t> xs;
    std::vector<std::int16_t> ys;
};

// The dots dotGrid appends on the driver's sheet, worked out once for the
// process (safe to call from any thread).
const GridDots& driversSheetDots();

}  // namespace torvane
