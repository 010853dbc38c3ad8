#include "web/browser_glyphs.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <vector>

#include "platform/sheet_font.h"

namespace {

// The runs of `text` (Latin-1 bytes, as `family`) as glyphs.js stamps it:
// the count of numbers it keeps for browserTextRuns, three a run, or -1.
// clang-format off
EM_JS(int, browserTextStamp, (const char* family, int familyLength, int pixelSize, int ascent,
                              double scale, double phaseX, double phaseY, const char* text,
                              int length), {
    const latin1 = (at, n) => {
        let word = "";
        for (let i = 0; i < n; ++i) {
            word += String.fromCharCode(HEAPU8[at + i]);
        }
        return word;
    };
    return TorvaneGlyphs.stamp(latin1(family, familyLength), pixelSize, ascent, scale, phaseX,
                               phaseY, latin1(text, length));
});

// Copies the numbers of the last stamp to `into`.
EM_JS(void, browserTextRuns, (int* into), {
    HEAP32.set(TorvaneGlyphs.runs(), into >> 2);
});
// clang-format on

// So many stamps are kept at most; then they are made afresh.
constexpr std::size_t keptStamps = 4000;

}  // namespace

namespace torvane::web {

const platform::TextStamp* BrowserGlyphs::stamp(int fontHeight, double scale, double phaseX,
                                                double phaseY, std::string_view text) {
    if (fontHeight != platform::sheetFontHeight) {
        return nullptr;
    }
    Key key{fontHeight, scale, phaseX, phaseY, std::string(text)};
    if (const auto found = known_.find(key); found != known_.end()) {
        return found->second;
    }
    if (stamps_.size() >= keptStamps) {
        known_.clear();
        stamps_.clear();
    }
    const platform::SvgFont font = platform::sheetFont;
    const std::string_view family = platform::sheetFontFamily;
    const int count = browserTextStamp(family.data(), static_cast<int>(family.size()),
                                       font.pixelSize, font.ascent, scale, phaseX, phaseY,
                                       text.data(), static_cast<int>(text.size()));
    if (count < 0 || count % 3 != 0) {
        return nullptr;
    }
    std::vector<int> numbers(static_cast<std::size_t>(count));
    if (count > 0) {
        browserTextRuns(numbers.data());
    }
    platform::TextStamp& made = stamps_.emplace_back();
    made.runs.reserve(numbers.size() / 3);
    for (std::size_t i = 0; i < numbers.size(); i += 3) {
        made.runs.push_back({numbers[i], numbers[i + 1], numbers[i + 2]});
    }
    known_.emplace(std::move(key), &made);
    return &made;
}

bool BrowserGlyphs::paint(std::uint32_t* /*bits*/, std::ptrdiff_t /*stride*/, int /*width*/,
                          int /*height*/, double /*scale*/, int /*fontHeight*/, int /*x*/,
                          int /*y*/, std::string_view /*text*/, std::uint32_t /*argb*/) {
    return false;
}

}  // namespace torvane::web
