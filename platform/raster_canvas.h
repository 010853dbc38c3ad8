// The canvas for bitmaps: a painter canvas on a QImage. On a 32-bit image
// every fill, pixel, pen line and text on a clear background is drawn by the
// raster renderer's painter straight into the image's memory, at any scale,
// so that a recorded picture played here has the pixels of its drawing list
// rendered. At natural size the pen lines that no map draws (slanted ones,
// widths other than 1 and 3) and text on a solid background go through
// QPainter, whose pixels the raster renderer's are tested against.
//
// A canvas can also start on an image whose pixels are not set yet, with the
// colour they are to have: a fill that covers the whole image, like that
// background, is only remembered, and the last one remembered is written
// once, when something else is drawn or the canvas is done. A map's sheet
// is cleared to white and then filled grey by its first command, so two
// writes of the whole image become one.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

#include "drawing/raster.h"
#include "platform/painter_canvas.h"

namespace torvane::platform {

class RasterCanvas final : public PainterCanvas {
  public:
    enum class Path { Direct, Painter };

    // Paints onto `image` with one canvas unit `scale` pixels wide (1: one
    // sheet unit to one pixel). The image must outlive the canvas. `path`
    // Painter forces every operation through QPainter (the reference the
    // direct path is tested against).
    explicit RasterCanvas(QImage& image, double scale = 1.0, Path path = Path::Direct);
    // The same on an image whose pixels are yet to be set: they start as
    // `background`, and are all set by the time the canvas is done.
    RasterCanvas(QImage& image, ColorRef background, double scale = 1.0, Path path = Path::Direct);
    // Writes a whole-image fill still pending.
    ~RasterCanvas() override { finish(); }
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    // Writes a whole-image fill still pending, so that the image holds every
    // operation so far.
    void finish() {
        if (direct_) {
            direct_->finish();
        }
    }

    void lineTo(int x, int y) override;
    void fillRect(const Rect& rect) override;
    void setPixel(int x, int y, ColorRef color) override {
        if (direct_) {
            direct_->dot(x, y, toArgb(color));
        } else {
            PainterCanvas::setPixel(x, y, color);
        }
    }
    // Sets n pixels, at (xs[i], ys[i]), all in one colour: the same pixels as
    // n calls of setPixel.
    void setPixels(const std::int16_t* xs, const std::int16_t* ys, int n, ColorRef color);
    void textOut(int x, int y, std::string_view text) override;

  private:
    static std::uint32_t toArgb(ColorRef c) {
        return 0xFF000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) |
               (static_cast<std::uint32_t>(greenOf(c)) << 8) |
               static_cast<std::uint32_t>(blueOf(c));
    }

    // The renderer's painter on the image's memory, on the direct path.
    std::optional<raster::Painter<std::uint32_t>> direct_;
    bool natural_ = true;
};

}  // namespace torvane::platform
