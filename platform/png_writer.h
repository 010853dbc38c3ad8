// PNG files of sheet images. A map has a handful of colours (five at most:
// background, floors, walls, room numbers and grid dots), so the image is
// stored as indices into a palette of the colours it uses, 1, 2, 4 or 8 bits
// a pixel: a quarter of the data of a true-colour file before compression,
// and files that decode to exactly the same pixels. An image of more than
// 256 colours is stored as 8-bit RGB.
#pragma once

#include <QByteArray>
#include <QImage>

namespace torvane::platform {

// The PNG file of the image, opaque (an alpha channel is dropped, as in a
// 24-bit bitmap). Throws std::runtime_error if the image is null or the
// compressor fails.
QByteArray encodePng(const QImage& image);

}  // namespace torvane::platform
