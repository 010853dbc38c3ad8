#include "drawing/draw_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace torvane {

// The colour table starts zeroed, so a slot that was never added reads as
// black. The command arrays are left as they are: every append writes all
// five fields of its command, and nothing reads past commandCount.
kvDraw::kvDraw() : red{}, green{}, blue{} {}

int kvDraw::addColor(int r, int g, int b) {
    if (colorCount >= maxColors) {
        throw CapacityError("kvDraw::addColor: the list holds at most 256 colour slots");
    }
    red[colorCount] = r;
    green[colorCount] = g;
    blue[colorCount] = b;
    return colorCount++;
}

void kvDraw::refuseCommands(const char* operation) {
    throw CapacityError(std::string("kvDraw::") + operation +
                        ": the list holds at most 32000 commands");
}

void kvDraw::addPixelRun(int px, int py, int dx, int dy, int n, int colorSlot) {
    if (n <= 0) {
        return;
    }
    requireCommands(n, "addPixelRun");
    const auto count = static_cast<std::size_t>(n);
    const int at = commandCount;
    std::fill_n(code + at, count, static_cast<std::int16_t>(codePixel));
    std::fill_n(color + at, count, static_cast<std::int16_t>(colorSlot));
    std::fill_n(width + at, count, std::int16_t{0});
    // The coordinates keep their low 16 bits, as addPixel stores them, so the
    // sequences are worked out in 16-bit unsigned arithmetic, which wraps.
    const auto sequence = [n](std::int16_t* to, int from, int step) {
        const auto step16 = static_cast<std::uint16_t>(step);
        auto value = static_cast<std::uint16_t>(from);
        for (int i = 0; i < n; ++i) {
            to[i] = static_cast<std::int16_t>(value);
            value = static_cast<std::uint16_t>(value + step16);
        }
    };
    sequence(x + at, px, dx);
    sequence(y + at, py, dy);
    commandCount += n;
}

void kvDraw::addText(int px, int py, const char* text, int colorSlot) {
    requireCommands(1, "addText");
    if (textCount >= maxTexts) {
        throw CapacityError("kvDraw::addText: the list holds at most 200 texts");
    }
    // copyText: the text with its NUL, in the store while it has room.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = nullptr;
    if (size <= textStoreSize - textStoreUsed) {
        copy = textStore + textStoreUsed;
        textStoreUsed += size;
    } else {
        largeTexts.push_back(std::make_unique<char[]>(size));
        copy = largeTexts.back().get();
    }
    std::memcpy(copy, text, size);
    append(codeTextBase + textCount, px, py, colorSlot, 0);
    texts[textCount++].text_ = copy;
}

}  // namespace torvane
