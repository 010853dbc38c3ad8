// PNG files of sheet images, in standard C++ and zlib alone, so that the
// desktop programs and the browser page write the same bytes. A map has a
// handful of colours (five at most: background, floors, walls, room numbers
// and grid dots), so the image is stored as indices into a palette of the
// colours it uses, 1, 2, 4 or 8 bits a pixel: a quarter of the data of a
// true-colour file before compression, and files that decode to exactly the
// same pixels. An image of more than 256 colours is stored as 8-bit RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace torvane::platform {

// Rows of 32-bit pixels, 0xAARRGGBB each (red in bits 16 to 23, as a 32-bit
// QImage keeps them), `stride` pixels from the start of one row to the next.
struct PixelRows {
    const std::uint32_t* first = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    const std::uint32_t* row(int y) const { return first + y * stride; }
};

// Rows of one-byte indices into `palette` (0x00RRGGBB colours, one for
// every index that occurs), `stride` bytes from one row to the next: what the
// raster renderer draws for a PNG export.
struct IndexRows {
    const std::uint8_t* first = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    const std::uint32_t* palette = nullptr;
    int paletteSize = 0;

    const std::uint8_t* row(int y) const { return first + y * stride; }
};

// The PNG file of the pixels, opaque (the alpha byte is dropped, as in a
// 24-bit bitmap). Throws std::runtime_error if there are no pixels or the
// compressor fails.
std::string encodePng(const PixelRows& image);
// The same file as for the pixels of the indices' colours. Throws as above,
// and std::invalid_argument for an index outside the palette.
std::string encodePng(const IndexRows& image);

}  // namespace torvane::platform
