#include "drawing/draw_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace torvane {

// The colour table starts zeroed, so a slot that was never added reads as
// black. The command arrays are left as they are: every append writes all
// five fields of its command, and nothing reads past commandCount.
kvDraw::kvDraw() : red{}, green{}, blue{} {}

void kvDraw::clear() {
    std::fill_n(red, maxColors, 0);
    std::fill_n(green, maxColors, 0);
    std::fill_n(blue, maxColors, 0);
    colorCount = 0;
    commandCount = 0;
    for (TextSlot& slot : texts) {
        slot.text_ = nullptr;
    }
    textCount = 0;
    textStoreUsed = 0;
    largeTexts.clear();
}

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

namespace {

// Sets n values to v: a short run by a loop, then doubled by copies of what
// is already written. The C library's copy uses the widest stores the
// processor has, where the loop is held to what the build targets; a map's
// 8336 grid dots fill two arrays this way in half the time.
void fillValues(std::int16_t* to, std::size_t n, std::int16_t v) {
    constexpr std::size_t firstRun = 256;
    std::size_t done = n < firstRun ? n : firstRun;
    std::fill_n(to, done, v);
    while (done < n) {
        const std::size_t more = std::min(done, n - done);
        std::memcpy(to + done, to, more * sizeof(std::int16_t));
        done += more;
    }
}

}  // namespace

void kvDraw::addPixels(const std::int16_t* xs, const std::int16_t* ys, int n, int colorSlot) {
    if (n <= 0) {
        return;
    }
    requireCommands(n, "addPixels");
    const auto count = static_cast<std::size_t>(n);
    const int at = commandCount;
    fillValues(code + at, count, static_cast<std::int16_t>(codePixel));
    std::memcpy(x + at, xs, count * sizeof(std::int16_t));
    std::memcpy(y + at, ys, count * sizeof(std::int16_t));
    fillValues(color + at, count, static_cast<std::int16_t>(colorSlot));
    std::memset(width + at, 0, count * sizeof(std::int16_t));
    commandCount += n;
}

void kvDraw::addText(int px, int py, const char* text, int colorSlot) {
    addText(px, py, text, std::strlen(text), colorSlot);
}

void kvDraw::addTextOutOfStore(int px, int py, const char* text, std::size_t length,
                               int colorSlot) {
    requireCommands(1, "addText");
    if (textCount >= maxTexts) {
        throw CapacityError("kvDraw::addText: the list holds at most 200 texts");
    }
    if (length == static_cast<std::size_t>(-1)) {
        throw CapacityError("kvDraw::addText: a text cannot be as long as the address space");
    }
    // copyText: the text with its NUL, in the store while it has room.
    const std::size_t size = length + 1;
    char* copy = nullptr;
    if (size <= textStoreSize - textStoreUsed) {
        copy = textStore + textStoreUsed;
        textStoreUsed += size;
    } else {
        largeTexts.push_back(std::make_unique<char[]>(size));
        copy = largeTexts.back().get();
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    append(codeTextBase + textCount, px, py, colorSlot, 0);
    texts[textCount++].text_ = copy;
}

}  // namespace torvane
