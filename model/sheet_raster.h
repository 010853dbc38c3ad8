// The finished sheet as the model reads it: the drawing list's lines and
// boxes rendered at natural size (one sheet unit one pixel) by the raster
// renderer, each pixel recording only what it shows: floor (white), ink
// (black) or rock (the silver background, and any other colour). Grid dots
// and texts lie over the map without changing it and are not drawn.
//
// Only the pixels the model reads are kept (raster::SampledSheet): the rows
// and columns of every grid line and those one and three units to either
// side of it, the rows around each recorded pillar, the rows and columns of
// the recorded passages' strokes, and the cells' centres as points; a pixel
// two bits, floor and ink. The renderer writes a fill
// across a few words of each kept line it crosses instead of every row of
// the whole sheet, and the grid lines are read 64 pixels a word, down the
// sheet as across it.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/sampled_sheet.h"
#include "drawing/sheet.h"
#include "generator/features.h"

namespace torvane::model {

// Map units to sheet units, as the generator places the map on the sheet.
constexpr int sheetX(int x) {
    return sheet::unitsPerMapUnit * x + sheet::gridLeft;
}
constexpr int sheetY(int y) {
    return sheet::unitsPerMapUnit * y + sheet::gridTop;
}

// The values are bits, a plane of the sheet each: bit 0 is floor, bit 1 ink.
enum class Ink : std::uint8_t { Rock = 0, Floor = 1, Black = 2 };

class SheetRaster {
  public:
    static constexpr int width = sheet::width;
    static constexpr int height = sheet::height;
    // How far to either side of a grid line its pixels are kept.
    static constexpr int lineReach = 3;

    // The list's sheet, keeping the pixels the model reads of the recorded
    // features.
    SheetRaster(const kvDraw& draw, const FeatureList& features);
    // The grid's lines and the cells' centres alone.
    explicit SheetRaster(const kvDraw& draw);

    // The points kept at the cells' centres: cell (cx, cy)'s at (sheetX(10
    // cx + 5), sheetY(10 cy + 5)).
    static constexpr raster::SampledSheet::Points centres{
        sheetX(sheet::mapUnitsPerCell / 2), sheetY(sheet::mapUnitsPerCell / 2), sheet::unitsPerCell,
        sheet::columns, sheet::rows};

    // Whether the model's sheet keeps the pixel.
    bool kept(int x, int y) const { return pixels_.kept(x, y); }
    // What the pixel shows; rock outside the sheet, and where the pixel is
    // not kept.
    Ink at(int x, int y) const { return static_cast<Ink>(pixels_.at(x, y, 0)); }
    // What the centre of cell (cx, cy) shows; rock off the grid.
    Ink centre(int cx, int cy) const { return static_cast<Ink>(pixels_.point(cx, cy, 0)); }
    // The cells of row cy whose centres show floor, bit cx cell cx (as
    // centre() == Floor, a row at a time); none off the grid.
    std::uint32_t floorCentres(int cy) const {
        const auto floor = pixels_.pointRow(cy, 0) & ~pixels_.pointRow(cy, 1);
        return static_cast<std::uint32_t>(floor & ((std::uint64_t{1} << sheet::columns) - 1));
    }
    // The pixels of the line across the sheet at y (x from 0 to width), or
    // down it at x (y from 0 to height): plane 0 the floor pixels, plane 1
    // the ink. No words when the line is not kept; every grid line's are,
    // and those one and lineReach units to either side of it.
    using Line = raster::SampledSheet::Line;
    Line across(int y) const {
        const int slot = pixels_.rowSlot(y);
        return slot < 0 ? Line{} : pixels_.row(slot);
    }
    Line down(int x) const {
        const int slot = pixels_.columnSlot(x);
        return slot < 0 ? Line{} : pixels_.column(slot);
    }
    // Fills the half-open box [x0, x1) x [y0, y1), clipped to the sheet.
    void fill(int x0, int y0, int x1, int y1, Ink ink) {
        pixels_.fill(x0, y0, x1, y1, static_cast<unsigned>(ink));
    }

  private:
    SheetRaster(const kvDraw& draw, const FeatureList* features);

    raster::SampledSheet pixels_;
};

}  // namespace torvane::model
