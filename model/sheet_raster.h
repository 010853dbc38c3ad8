// The finished sheet as the model reads it: the drawing list's lines and
// boxes rendered at natural size (one sheet unit one pixel) by the raster
// renderer, each pixel recording only what it shows: floor (white), ink
// (black) or rock (the silver background, and any other colour). Grid dots
// and texts lie over the map without changing it and are not drawn.

#pragma once

#include <cstdint>
#include <memory>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "drawing/sheet.h"

namespace torvane::model {

// The values are bits, so that a word of pixels can be read eight at a
// time: bit 0 is floor, bit 1 ink.
enum class Ink : std::uint8_t { Rock = 0, Floor = 1, Black = 2 };

class SheetRaster {
  public:
    static constexpr int width = sheet::width;
    static constexpr int height = sheet::height;

    // The renderer sets every pixel, so the storage is left as it comes.
    explicit SheetRaster(const kvDraw& draw)
        : pixels_(new Ink[static_cast<std::size_t>(width) * height]) {
        raster::Paints<std::uint8_t> paints;
        for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
            paints.bySlot[static_cast<std::size_t>(slot)] = inkOf(draw, slot);
        }
        // A slot outside the table reads as colour 0, black.
        paints.outside = static_cast<std::uint8_t>(Ink::Black);
        paints.background = static_cast<std::uint8_t>(Ink::Rock);
        raster::Options options;
        options.pixels = false;
        options.texts = false;
        raster::render(draw, surface(), paints, options);
    }

    // What the pixel shows; rock outside the sheet.
    Ink at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return Ink::Rock;
        }
        return pixels_[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
    // The pixels, row by row, `width` to a row.
    const Ink* data() const { return pixels_.get(); }
    // Fills the half-open box [x0, x1) x [y0, y1), clipped to the sheet.
    void fill(int x0, int y0, int x1, int y1, Ink ink) {
        // The painter only remembers a fill that covers the whole sheet
        // until it is finished, so it is finished here.
        raster::Painter<std::uint8_t> painter(surface(), 1.0, nullptr);
        painter.fill(x0, y0, x1, y1, static_cast<std::uint8_t>(ink));
        painter.finish();
    }

  private:
    static std::uint8_t inkOf(const kvDraw& draw, int slot) {
        const int r = draw.red[slot];
        const int g = draw.green[slot];
        const int b = draw.blue[slot];
        if (r == 255 && g == 255 && b == 255) {
            return static_cast<std::uint8_t>(Ink::Floor);
        }
        return static_cast<std::uint8_t>(r == 0 && g == 0 && b == 0 ? Ink::Black : Ink::Rock);
    }
    raster::Surface<std::uint8_t> surface() {
        return {reinterpret_cast<std::uint8_t*>(pixels_.get()), width, width, height};
    }

    std::unique_ptr<Ink[]> pixels_;
};

}  // namespace torvane::model
