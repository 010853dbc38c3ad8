#include "drawing/draw_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace torvane {

// The colour table starts zeroed, so a slot that was never added reads as
// black. The command arrays are left as they are: every append writes all
// five fields of its command, and nothing reads past commandCount.
kvDraw::kvDraw() : red{}, green{}, blue{} {}

namespace {

// The block of the last list this thread released, kept for the next list.
struct SpareBlock {
    void* block = nullptr;
    ~SpareBlock() { ::operator delete(block); }
};
thread_local SpareBlock spare;

}  // namespace

void* kvDraw::operator new(std::size_t size) {
    if (size == sizeof(kvDraw) && spare.block != nullptr) {
        return std::exchange(spare.block, nullptr);
    }
    return ::operator new(size);
}

void kvDraw::operator delete(void* block, std::size_t size) noexcept {
    if (size == sizeof(kvDraw) && spare.block == nullptr) {
        spare.block = block;
        return;
    }
    ::operator delete(block);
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

void kvDraw::addPixels(const std::int16_t* xs, const std::int16_t* ys, int n, int colorSlot) {
    if (n <= 0) {
        return;
    }
    requireCommands(n, "addPixels");
    const auto count = static_cast<std::size_t>(n);
    std::fill_n(code + commandCount, count, static_cast<std::int16_t>(codePixel));
    std::memcpy(x + commandCount, xs, count * sizeof(std::int16_t));
    std::memcpy(y + commandCount, ys, count * sizeof(std::int16_t));
    std::fill_n(color + commandCount, count, static_cast<std::int16_t>(colorSlot));
    std::fill_n(width + commandCount, count, std::int16_t{0});
    commandCount += n;
}

void kvDraw::addText(int px, int py, const char* text, int colorSlot) {
    requireCommands(1, "addText");
    if (textCount >= maxTexts) {
        throw CapacityError("kvDraw::addText: the list holds at most 200 texts");
    }
    // copyText: a block of exactly the text's length plus its NUL.
    const std::size_t length = std::strlen(text);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    append(codeTextBase + textCount, px, py, colorSlot, 0);
    texts[textCount++] = std::move(copy);
}

}  // namespace torvane
