// The seam through which a renderer gets the pixels of texts: the font
// belongs to the platform, the pixels to whoever draws them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // The same pixels as a mask, when the glyphs make one (empty otherwise):
    // maskHeight rows of maskPitch bytes, a whole number of 16-byte blocks
    // and at least maskWidth, 0xFF for a pixel of the text and 0 for any
    // other; its first byte is the pixel (maskLeft, maskTop) from the text's
    // top-left pixel. A renderer of one byte a pixel sets a text a block of
    // 16 pixels at a time from it, where the runs of a small text cost a
    // store and a branch each.
    int maskLeft = 0;
    int maskTop = 0;
    int maskWidth = 0;
    int maskHeight = 0;
    int maskPitch = 0;
    std::vector<std::uint8_t> mask;

    // Makes the mask from the runs (runs of no length are left out), unless
    // it would take more than `largest` bytes: then it stays empty.
    void makeMask(std::size_t largest = 65536) {
        mask.clear();
        maskLeft = maskTop = maskWidth = maskHeight = maskPitch = 0;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool any = false;
        for (const Run& run : runs) {
            if (run.length <= 0) {
                continue;
            }
            left = any ? std::min(left, run.x) : run.x;
            right = any ? std::max(right, run.x + run.length) : run.x + run.length;
            top = any ? std::min(top, run.y) : run.y;
            bottom = any ? std::max(bottom, run.y + 1) : run.y + 1;
            any = true;
        }
        if (!any) {
            return;
        }
        const std::int64_t width = std::int64_t{right} - left;
        const std::int64_t pitch = (width + 15) / 16 * 16;
        if (pitch * (std::int64_t{bottom} - top) > static_cast<std::int64_t>(largest)) {
            return;
        }
        maskLeft = left;
        maskTop = top;
        maskWidth = static_cast<int>(width);
        maskHeight = bottom - top;
        maskPitch = static_cast<int>(pitch);
        mask.assign(static_cast<std::size_t>(maskPitch) * static_cast<std::size_t>(maskHeight), 0);
        for (const Run& run : runs) {
            if (run.length > 0) {
                std::memset(mask.data() +
                                static_cast<std::size_t>(run.y - top) *
                                    static_cast<std::size_t>(maskPitch) +
                                static_cast<std::size_t>(run.x - left),
                            0xFF, static_cast<std::size_t>(run.length));
            }
        }
    }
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
