/*
 * Sends each drawing operation either to direct_, which writes straight into the image's memory,
 * or to the PainterCanvas base, which uses QPainter. direct_ exists only when the constructor was
 * given Path::Direct and a 32-bit image; without it everything goes to the base. Pen, brush, font
 * and position are read from the base on both routes.
 */
#include "platform/raster_canvas.h"

#include "platform/text_glyphs.h"

namespace torvane::platform {

namespace {

raster::Surface<std::uint32_t> surfaceOf(QImage& image) {
    // The image is not shared (the painter holds no reference), so bits()
    // does not copy it; the painter keeps painting into the same memory.
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(),
            image.height()};
}

bool thirtyTwoBit(const QImage& image) {
    const QImage::Format format = image.format();
    return !image.isNull() && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                               format == QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

RasterCanvas::RasterCanvas(QImage& image, double scale, Path path)
    : PainterCanvas(image, scale), natural_(scale == 1.0) {
    if (path == Path::Direct && thirtyTwoBit(image)) {
        direct_.emplace(surfaceOf(image), scale, &textGlyphs());
    }
}

RasterCanvas::RasterCanvas(QImage& image, ColorRef background, double scale, Path path)
    : PainterCanvas(image, scale), natural_(scale == 1.0) {
    if (path == Path::Direct && thirtyTwoBit(image)) {
        direct_.emplace(surfaceOf(image), toArgb(background), scale, &textGlyphs());
    } else {
        // With no direct_ to remember the background, it is written at once.
        image.fill(QColor(redOf(background), greenOf(background), blueOf(background)));
    }
}

void RasterCanvas::setPixels(const std::int16_t* xs, const std::int16_t* ys, int n,
                             ColorRef color) {
    if (direct_) {
        direct_->dots(xs, ys, n, toArgb(color));
        return;
    }
    for (int i = 0; i < n; ++i) {
        PainterCanvas::setPixel(xs[i], ys[i], color);
    }
}

void RasterCanvas::fillRect(const Rect& rect) {
    if (!direct_) {
        PainterCanvas::fillRect(rect);
        return;
    }
    if (brushStyle() == BrushStyle::Clear) {
        return;
    }
    const Rect::Box box = rect.normalized();
    direct_->fill(box.x0, box.y0, box.x1, box.y1, toArgb(brushColor()));
}

void RasterCanvas::lineTo(int x, int y) {
    const QPoint from = position();
    const int width = penWidth() < 1 ? 1 : penWidth();
    // A width below 1 counts as 1 here. At scale 1 a level line of width 2 goes to QPainter; at
    // scale 2 the same line is drawn directly.
    const bool penOfAMap = (width == 1 || width == 3) && (from.x() == x || from.y() == y);
    if (!direct_ || (natural_ && !penOfAMap)) {
        // A fill still pending would otherwise be written later, over this line.
        finish();
        PainterCanvas::lineTo(x, y);
        return;
    }
    direct_->penLine(from.x(), from.y(), x, y, penWidth(), toArgb(penColor()));
    // The base's lineTo is not called on this route, so the next line's start is set here.
    setPosition(QPoint(x, y));
}

void RasterCanvas::textOut(int x, int y, std::string_view text) {
    // A brush other than Clear sends text to QPainter at any scale, unlike lines.
    if (!direct_ || brushStyle() != BrushStyle::Clear) {
        // Text is drawn over whatever was filled before it.
        finish();
        PainterCanvas::textOut(x, y, text);
        return;
    }
    direct_->text(x, y, text, fontHeight(), toArgb(fontColor()));
}

}  // namespace torvane::platform
