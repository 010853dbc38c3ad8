/*
 * Turns a QImage into PNG bytes by passing its 32-bit pixels to the encoder for plain rows and
 * copying the result into a QByteArray.
 */
#include "platform/png_writer.h"

#include <stdexcept>
#include <string>

namespace torvane::platform {

QByteArray encodePng(const QImage& source) {
    if (source.isNull()) {
        throw std::runtime_error("there is no image to write as PNG");
    }
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    // The rows borrow the memory of `image`, and bytesPerLine() / 4 gives the stride in pixels.
    const PixelRows rows{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                         image.height(), image.bytesPerLine() / 4};
    const std::string png = encodePng(rows);
    return QByteArray(png.data(), static_cast<qsizetype>(png.size()));
}

}  // namespace torvane::platform
