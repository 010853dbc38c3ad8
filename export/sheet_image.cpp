/*
 * Draws a picture on a white 32-bit image at a chosen scale. renderSheet checks the scale, sizes
 * and fills the image, then plays the picture onto it.
 */
#include "export/sheet_image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/raster_canvas.h"

namespace torvane::exporting {

QSize sheetSizeAt(double scale) {
    // A hair below the product first, so that a scale such as 0.7, which is
    // not exact in binary, gives 476 rows and not 477.
    auto scaled = [scale](int units) { return static_cast<int>(std::ceil(units * scale - 1e-9)); };
    // At least one pixel each way: a product below the hair would round up to 0, and an image
    // without area is null.
    return {std::max(scaled(sheetWidth), 1), std::max(scaled(sheetHeight), 1)};
}

void requireScale(double scale) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0 && scale <= maxScale)) {
        throw std::invalid_argument("the scale must lie above 0 and at most 20");
    }
}

QImage whiteSheet(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::runtime_error("there is not enough memory for a picture of " +
                                 std::to_string(size.width()) + " by " +
                                 std::to_string(size.height()) + " pixels");
    }
    image.fill(Qt::white);
    return image;
}

void playOnto(const platform::Picture& picture, QImage& image, double scale) {
    platform::RasterCanvas canvas(image, scale);
    picture.play(canvas);
}

QImage renderSheet(const platform::Picture& picture, double scale) {
    // Must come before sheetSizeAt, whose conversion to int is undefined for huge or NaN products.
    requireScale(scale);
    QImage image = whiteSheet(sheetSizeAt(scale));
    playOnto(picture, image, scale);
    return image;
}

}  // namespace torvane::exporting
