#include "pictures/sheet_pixels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "drawing/sheet.h"

namespace torvane::exporting {

void requireScale(double scale) {
    if (!(scale > 0 && scale <= maxScale)) {
        throw std::invalid_argument("the scale must lie above 0 and at most 20");
    }
}

SheetPixels sheetPixelsAt(double scale) {
    // A hair below the product first, so that a scale such as 0.7, which is
    // not exact in binary, gives 476 rows and not 477.
    auto scaled = [scale](int units) { return static_cast<int>(std::ceil(units * scale - 1e-9)); };
    return {std::max(scaled(sheet::width), 1), std::max(scaled(sheet::height), 1)};
}

}  // namespace torvane::exporting
