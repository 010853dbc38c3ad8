// The texts of the browser page's maps: the renderer's seam for glyphs, filled
// by the browser's own font (glyphs.js), in the family and at the size and
// ascent of the sheet's font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/glyphs.h"

namespace torvane::web {

class BrowserGlyphs final : public platform::Glyphs {
  public:
    // The pixels the browser's font covers for `text` (see glyphs.js); null
    // for a font height the sheet has no font of. Kept for the next map,
    // as the same texts come back at the same scales.
    const platform::TextStamp* stamp(int fontHeight, double scale, double phaseX, double phaseY,
                                     std::string_view text) override;
    // Every text is stamped: there is nothing to paint by other means.
    bool paint(std::uint32_t* bits, std::ptrdiff_t stride, int width, int height, double scale,
               int fontHeight, int x, int y, std::string_view text, std::uint32_t argb) override;

  private:
    using Key = std::tuple<int, double, double, double, std::string>;
    std::map<Key, const platform::TextStamp*> known_;
    std::deque<platform::TextStamp> stamps_;
};

}  // namespace torvane::web
