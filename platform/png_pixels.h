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
// raster renderer draws for a PNG export. With `rowsUp`, rows alike are held
// once: row y's indices are those of the row rowsUp[y] rows up (which may lie
// above the first row, in the same memory), its own bytes not set.
struct IndexRows {
    const std::uint8_t* first = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    const std::uint32_t* palette = nullptr;
    int paletteSize = 0;
    const std::uint32_t* rowsUp = nullptr;

    const std::uint8_t* row(int y) const {
        return first +
               (rowsUp != nullptr ? y - static_cast<std::ptrdiff_t>(rowsUp[y]) : y) * stride;
    }
    // Whether row y (from 1) is known to be alike the row above, without
    // looking at them.
    bool repeatsAbove(int y) const { return rowsUp != nullptr && rowsUp[y] != 0; }
};

// How the rows of indices are compressed into the file.
enum class PngCompression {
    // zlib's deflate at level 3, each row equal to the one above stored as
    // zeros (filtered "up"): the smallest files of zlib's fast levels.
    Deflate,
    // Deflate's format written here, for pictures drawn at a large scale:
    // each row as copies of the row above it and runs of one byte, Huffman
    // coded, every row unfiltered. At 100 pixels a cell zlib's levels 1 to 3
    // and libdeflate's 1 to 6 all took 13 to 17 ms a map (against 0.05 ms
    // for a memcpy of a sheet-sized image), as they look at every byte of
    // rows that merely repeat the one above; this looks at each run and each
    // repeated row once. The files decode to the same pixels, with the same
    // header and palette, and are a few percent smaller than level 3's.
    // Images of more than 256 colours are compressed by zlib.
    RowCopies,
};

// The PNG file of the pixels, opaque (the alpha byte is dropped, as in a
// 24-bit bitmap). Throws std::runtime_error if there are no pixels or the
// compressor fails.
std::string encodePng(const PixelRows& image, PngCompression compression = PngCompression::Deflate);
// The same file as for the pixels of the indices' colours. Throws as above,
// and std::invalid_argument for an index outside the palette.
std::string encodePng(const IndexRows& image, PngCompression compression = PngCompression::Deflate);

}  // namespace torvane::platform
