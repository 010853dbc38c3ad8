// The finished sheet as the model reads it: the drawing list's lines and
// boxes replayed at natural size (one sheet unit one pixel) onto a raster
// that records only what each pixel is: floor (white), ink (black) or rock
// (the silver background, and any other colour). Grid dots and texts lie
// over the map without changing it and are not replayed.
//
// The geometry is the renderer's: a box fills both its corners, a wide
// axis-aligned line is a rectangle reaching (w + 1) / 2 past its ends and to
// each side, and a pen line of width w covers w / 2 units on each side of
// its centre line, both end points included.
#pragma once

#include <cstdint>
#include <vector>

namespace torvane {
class kvDraw;
}

namespace torvane::model {

enum class Ink : std::uint8_t { Rock, Floor, Black };

class SheetRaster {
  public:
    static constexpr int width = 500;
    static constexpr int height = 680;

    // Replays `draw`; commands that are not lines or boxes are skipped.
    explicit SheetRaster(const kvDraw& draw);

    // What the pixel shows; rock outside the sheet.
    Ink at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return Ink::Rock;
        }
        return pixels_[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
    // The pixels, row by row, `width` to a row.
    const Ink* data() const { return pixels_.data(); }
    // Fills the half-open box [x0, x1) x [y0, y1), clipped to the sheet.
    void fill(int x0, int y0, int x1, int y1, Ink ink);

  private:
    std::vector<Ink> pixels_;
};

}  // namespace torvane::model
