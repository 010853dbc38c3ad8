#include "platform/raster_canvas.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>

// Rows are filled with wmemset, the C library's vectorised fill of 32-bit
// units (wchar_t is 32 bits wide on the platforms Torvane builds for).
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));

namespace torvane::platform {

RasterCanvas::RasterCanvas(QImage& image, double scale, Path path) : PainterCanvas(image, scale) {
    const QImage::Format format = image.format();
    const bool thirtyTwoBit = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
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
    const auto argb = static_cast<wchar_t>(toArgb(color));
    const auto count = static_cast<std::size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        std::wmemset(reinterpret_cast<wchar_t*>(bits_ + y * stride_ + x0), argb, count);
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

namespace torvane::platform {

void RasterCanvas::textOut(int x, int y, std::string_view text) {
    if (bits_ == nullptr || brushStyle() != BrushStyle::Clear) {
        PainterCanvas::textOut(x, y, text);
        return;
    }
    // Keyed by font height and text; emptied when it grows past a few hundred
    // entries, so a long batch of map names cannot make it grow without end.
    thread_local std::unordered_map<std::string, QStaticText> laidOut;
    std::string key = std::to_string(fontHeight());
    key += '\n';
    key += text;
    auto found = laidOut.find(key);
    if (found == laidOut.end()) {
        if (laidOut.size() > 512) {
            laidOut.clear();
        }
        QStaticText staticText(
            QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        staticText.setTextFormat(Qt::PlainText);
        staticText.setPerformanceHint(QStaticText::AggressiveCaching);
        staticText.prepare(QTransform(), font());
        found = laidOut.emplace(std::move(key), std::move(staticText)).first;
    }
    drawStaticText(x, y, found->second);
}

}  // namespace torvane::platform
