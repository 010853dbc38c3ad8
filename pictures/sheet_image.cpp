/*
 * Draws the map sheet by two routes: a recorded picture is played through a canvas, and a drawing
 * list goes to the raster renderer, onto a 32-bit image or into palette indices. The image
 * functions check the scale, size the sheet from it, allocate with blankSheet and then draw. As
 * blankSheet leaves the pixels unset, the drawing step has to set every one of them.
 */
#include "pictures/sheet_image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "drawing/raster.h"
#include "pictures/sheet_pixels.h"
#include "platform/raster_canvas.h"
#include "platform/text_glyphs.h"

namespace torvane::exporting {

QSize sheetSizeAt(double scale) {
    const SheetPixels pixels = sheetPixelsAt(scale);
    return {pixels.width, pixels.height};
}

namespace {

constexpr platform::ColorRef white = platform::rgb(255, 255, 255);

}  // namespace

QImage blankSheet(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing, so it is turned into an
    // exception before anything draws on it.
    if (image.isNull()) {
        throw std::runtime_error("there is not enough memory for a picture of " +
                                 std::to_string(size.width()) + " by " +
                                 std::to_string(size.height()) + " pixels");
    }
    return image;
}

// The white background is handed to the canvas rather than filled first: a
// map's first command fills the whole sheet again, and the canvas writes the
// sheet once.
QImage renderSheet(const platform::Picture& picture, double scale) {
    // Checked before the size is worked out, since a NaN or huge scale would not fit the
    // conversion to int there.
    requireScale(scale);
    QImage image = blankSheet(sheetSizeAt(scale));
    {
        // The block destroys the canvas before the image is returned, so whatever it does to
        // finish is done by then.
        platform::RasterCanvas canvas(image, white, scale);
        picture.play(canvas);
    }
    return image;
}

// Rendered straight into the image by the raster renderer, without a
// recording.
QImage renderSheet(const kvDraw& draw, double scale) {
    requireScale(scale);
    QImage image = blankSheet(sheetSizeAt(scale));
    drawSheet(draw, image, scale);
    return image;
}

std::optional<raster::IndexedSheet> renderIndexedSheet(const kvDraw& draw, double scale) {
    requireScale(scale);
    return renderIndexedSheet(draw, sheetSizeAt(scale), scale);
}

std::optional<raster::IndexedSheet> renderIndexedSheet(const kvDraw& draw, const QSize& size,
                                                       double scale, bool shareRows) {
    // Checked here as well, because callers with a size of their own, such as one that stops at
    // the map's cells, come straight to this overload.
    requireScale(scale);
    raster::Options options;
    options.scale = scale;
    options.glyphs = &platform::textGlyphs();
    options.shareRows = shareRows;
    return raster::renderIndexed(draw, size.width(), size.height(), options);
}

void drawSheet(const kvDraw& draw, QImage& image, double scale) {
    const QImage::Format format = image.format();
    // These three formats hold a pixel in one 32-bit word laid out alike, and an opaque colour has
    // the same value in each, so one set of paints serves them all.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        throw std::invalid_argument("a sheet is drawn onto a 32-bit image");
    }
    raster::Options options;
    options.scale = scale;
    options.glyphs = &platform::textGlyphs();
    // The surface takes its row step in pixels, hence bytesPerLine over 4. bits() detaches the
    // image first, so copies sharing its data keep their pixels.
    raster::render(
        draw,
        raster::Surface<std::uint32_t>{reinterpret_cast<std::uint32_t*>(image.bits()),
                                       image.bytesPerLine() / 4, image.width(), image.height()},
        raster::argbPaints(draw), options);
}

}  // namespace torvane::exporting
