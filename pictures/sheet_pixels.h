// The size in pixels of the sheet at a scale, in standard C++: what the
// desktop's images and the browser page's pictures of a map measure.
#pragma once

#include "drawing/sheet.h"

namespace torvane::exporting {

// A grid cell in sheet units, as drawing/sheet.h gives it.
constexpr int sheetUnitsPerCell = sheet::unitsPerCell;

// The largest factor a raster export is played at.
constexpr double maxScale = 20.0;

// Throws std::invalid_argument unless 0 < scale <= maxScale.
void requireScale(double scale);

struct SheetPixels {
    int width = 0;
    int height = 0;
};

// The sheet played at `scale`: its size times S, rounded up, at least 1 by 1.
SheetPixels sheetPixelsAt(double scale);

}  // namespace torvane::exporting
