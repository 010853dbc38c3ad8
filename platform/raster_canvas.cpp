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

void RasterCanvas::fillBox(int x0, int y0, int x1, int y1, ColorRef color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::uint32_t argb = toArgb(color);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = bits_ + y * stride_;
        std::fill(row + x0, row + x1, argb);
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
    fillBox(box.x0, box.y0, box.x1, box.y1, brushColor());
}

void RasterCanvas::lineTo(int x, int y) {
    const QPoint from = position();
    const int width = penWidth() < 1 ? 1 : penWidth();
    if (bits_ == nullptr || (width != 1 && width != 3) || (from.x() != x && from.y() != y)) {
        PainterCanvas::lineTo(x, y);
        return;
    }
    // Both end points included, and one unit more on every side for width 3.
    const int r = width / 2;
    fillBox(std::min(from.x(), x) - r, std::min(from.y(), y) - r, std::max(from.x(), x) + r + 1,
            std::max(from.y(), y) + r + 1, penColor());
    setPosition(QPoint(x, y));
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
