// The seam through which a renderer gets the pixels of texts: the font
// belongs to the platform, the pixels to whoever draws them.
#pragma once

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
    // `fontHeight`, drawn with one canvas unit `scale` pixels wide; null when
    // the text cannot be stamped. The stamp stays valid until the next call.
    virtual const TextStamp* stamp(int fontHeight, double scale, std::string_view text) = 0;
};

}  // namespace torvane::platform
