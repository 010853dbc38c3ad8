// The canvas for bitmaps: a painter canvas on a QImage. At natural size on a
// 32-bit image, pixels and rectangle fills are written straight into the
// image's memory (the grid's thousands of dots dominate a map, and QPainter's
// per-call overhead dominates a dot), and so are the axis-aligned pen lines of
// widths 1 and 3 that make up the walls and doors, which QPainter paints as
// exactly such boxes. Other lines go through QPainter; text on a clear
// background is drawn by QPainter once per thread and text, and stamped
// from then on (a map's room numbers and credit line repeat from map to map).
// Both paths paint the same pixels.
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
        if (pending_) {
            writePending();
        }
    }

    void lineTo(int x, int y) override;
    void fillRect(const Rect& rect) override;
    void setPixel(int x, int y, ColorRef color) override {
        if (bits_ == nullptr) {
            PainterCanvas::setPixel(x, y, color);
        } else if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            finish();
            bits_[y * stride_ + x] = toArgb(color);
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

    // Fills the half-open box [x0, x1) x [y0, y1), clipped to the image; a
    // box that covers the whole image becomes the pending fill.
    void fillBox(int x0, int y0, int x1, int y1, ColorRef color);
    // Writes the pending fill over the whole image.
    void writePending();

    QImage& image_;
    // The image's first row and its row stride in pixels, when writing directly.
    std::uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    // A whole-image fill not written yet, and its colour (direct path only).
    bool pending_ = false;
    std::uint32_t pendingArgb_ = 0;
};

}  // namespace torvane::platform
