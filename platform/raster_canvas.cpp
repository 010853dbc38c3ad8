#include "platform/raster_canvas.h"

#include <algorithm>

namespace torvane::platform {

RasterCanvas::RasterCanvas(QImage& image, double scale, Path path) : PainterCanvas(image, scale) {
    const QImage::Format format = image.format();
    const bool thirtyTwoBit = format == QImage::Format_RGB32 ||
                              format == QImage::Format_ARGB32 ||
                              format == QImage::Format_ARGB32_Premultiplied;
    if (path == Path::Direct && scale == 1.0 && thirtyTwoBit && !image.isNull()) {
        // The image is not shared (the painter holds no reference), so this
        // does not copy it; the painter keeps painting into the same memory.
        bits_ = reinterpret_cast<std::uint32_t*>(image.bits());
        stride_ = image.bytesPerLine() / 4;
        width_ = image.width();
        height_ = image.height();
    }
}

void RasterCanvas::fillRect(const Rect& rect) {
    if (bits_ == nullptr) {
        PainterCanvas::fillRect(rect);
        return;
    }
    if (brushStyle() == BrushStyle::Clear) {
        return;
    }
    const Rect::Box box = rect.normalized();
    const int x0 = std::max(box.x0, 0);
    const int y0 = std::max(box.y0, 0);
    const int x1 = std::min(box.x1, width_);
    const int y1 = std::min(box.y1, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::uint32_t argb = toArgb(brushColor());
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = bits_ + y * stride_;
        std::fill(row + x0, row + x1, argb);
    }
}

void RasterCanvas::setPixel(int x, int y, ColorRef color) {
    if (bits_ == nullptr) {
        PainterCanvas::setPixel(x, y, color);
        return;
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    bits_[y * stride_ + x] = toArgb(color);
}

}  // namespace torvane::platform
