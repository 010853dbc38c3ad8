// PNG files of sheet images held in a QImage: the pixels written by the
// standard-C++ encoder (png_pixels.h).
#pragma once

#include <QByteArray>
#include <QImage>

#include "platform/png_pixels.h"

namespace torvane::platform {

// The PNG file of the image, opaque (an alpha channel is dropped, as in a
// 24-bit bitmap). Throws std::runtime_error if the image is null or the
// compressor fails.
QByteArray encodePng(const QImage& image);

}  // namespace torvane::platform
