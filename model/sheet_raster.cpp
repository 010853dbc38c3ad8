#include "model/sheet_raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drawing/draw_list.h"

namespace torvane::model {

namespace {

// What a colour slot paints. A slot outside the table reads as colour 0,
// black, as the renderer reads it.
Ink inkOfSlot(const kvDraw& draw, int slot) {
    if (slot < 0 || slot >= kvDraw::maxColors) {
        return Ink::Black;
    }
    const int r = draw.red[slot];
    const int g = draw.green[slot];
    const int b = draw.blue[slot];
    if (r == 255 && g == 255 && b == 255) {
        return Ink::Floor;
    }
    if (r == 0 && g == 0 && b == 0) {
        return Ink::Black;
    }
    return Ink::Rock;
}

}  // namespace

void SheetRaster::fill(int x0, int y0, int x1, int y1, Ink ink) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const auto n = static_cast<std::size_t>(x1 - x0);
    Ink* row = pixels_.data() + static_cast<std::size_t>(y0) * width + static_cast<std::size_t>(x0);
    for (int y = y0; y < y1; ++y, row += width) {
        // Most strokes are a few units wide: a call of memset per row costs
        // more than the stores.
        if (n <= 16) {
            for (std::size_t k = 0; k < n; ++k) {
                row[k] = ink;
            }
        } else {
            std::memset(row, static_cast<int>(ink), n);
        }
    }
}

SheetRaster::SheetRaster(const kvDraw& draw)
    : pixels_(static_cast<std::size_t>(width) * height, Ink::Rock) {
    std::array<Ink, kvDraw::maxColors> inks{};
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        inks[static_cast<std::size_t>(slot)] = inkOfSlot(draw, slot);
    }
    auto inkOf = [&](int slot) {
        return slot >= 0 && slot < kvDraw::maxColors ? inks[static_cast<std::size_t>(slot)]
                                                     : Ink::Black;
    };

    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    int penX = 0;  // the current position, as moves and pen lines leave it
    int penY = 0;
    for (int i = 0; i < count; ++i) {
        const int code = draw.code[i];
        const int cx = draw.x[i];
        const int cy = draw.y[i];
        const int px = i > 0 ? draw.x[i - 1] : 0;
        const int py = i > 0 ? draw.y[i - 1] : 0;
        if (code == codeMove) {
            penX = cx;
            penY = cy;
        } else if (code == codeLine) {
            const int w = draw.width[i];
            const Ink ink = inkOf(draw.color[i]);
            if (w <= 3 || (cx != px && cy != py)) {
                // A pen line: w / 2 on each side of the centre line. A slanted
                // line (never drawn by the generator) is stamped step by step.
                const int r = std::max(w, 1) / 2;
                if (cx == penX || cy == penY) {
                    fill(std::min(penX, cx) - r, std::min(penY, cy) - r, std::max(penX, cx) + r + 1,
                         std::max(penY, cy) + r + 1, ink);
                } else {
                    const int steps = std::max(std::abs(cx - penX), std::abs(cy - penY));
                    for (int s = 0; s <= steps; ++s) {
                        const auto x = static_cast<int>(penX + std::int64_t{cx - penX} * s / steps);
                        const auto y = static_cast<int>(penY + std::int64_t{cy - penY} * s / steps);
                        fill(x - r, y - r, x + r + 1, y + r + 1, ink);
                    }
                }
                penX = cx;
                penY = cy;
            } else {
                const int h = (w + 1) / 2;
                fill(std::min(px, cx) - h, std::min(py, cy) - h, std::max(px, cx) + h,
                     std::max(py, cy) + h, ink);
            }
        } else if (code == codeBox) {
            // The renderer fills (px, py) to (cx + 1, cy + 1): the smaller
            // coordinate included, the larger excluded.
            const int x1 = cx + 1;
            const int y1 = cy + 1;
            fill(std::min(px, x1), std::min(py, y1), std::max(px, x1), std::max(py, y1),
                 inkOf(draw.color[i]));
        }
    }
}

}  // namespace torvane::model
