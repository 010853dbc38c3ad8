// The seam through which a renderer gets the pixels of texts: the font
// belongs to the platform, the pixels to whoever draws them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvane::platform {

// The pixels that one text covers, as runs along rows, relative to the pixel
// that holds the text's top-left point.
struct TextStamp {
    struct Run {
        int x;
        int y;
        int length;
    };
    std::vector<Run> runs;
};

class Glyphs {
  public:
    virtual ~Glyphs() = default;
    // The pixels of `text` in the font of the canvas font height
    // `fontHeight`, drawn with one canvas unit `scale` pixels wide and its
    // top-left point at (phaseX, phaseY) within the pixel it falls in (each
    // in [0, 1)); null when the text cannot be stamped. The stamp lives as
    // long as this object.
    virtual const TextStamp* stamp(int fontHeight, double scale, double phaseX, double phaseY,
                                   std::string_view text) = 0;
    // Draws a text that has no stamp straight onto 32-bit pixels
    // (0xFFRRGGBB, `stride` pixels to a row), its top-left point at canvas
    // point (x, y), in the colour `argb`: true when it was drawn.
    virtual bool paint(std::uint32_t* bits, std::ptrdiff_t stride, int width, int height,
                       double scale, int fontHeight, int x, int y, std::string_view text,
                       std::uint32_t argb) = 0;
};

}  // namespace torvane::platform
