// kvDraw: the drawing list of one map. A flat, ordered list of drawing commands
// in sheet units (the map sheet of drawing/sheet.h, x right, y down), beside a colour
// table and a table of owned texts. Producers append, the renderer plays it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {
namespace platform {
class Canvas;
}

// Thrown when an append would go past one of the list's fixed capacities. No
// map comes near them; reaching one is a programming error of the producer.
class CapacityError : public std::length_error {
  public:
    using std::length_error::length_error;
};

// Command codes. A text command is textBase + k for the k-th text.
enum CommandCode : std::int16_t {
    codeMove = 0,
    codeLine = 1,
    codeBox = 5,
    codePixel = 6,
    codeTextBase = 32000,
};

// One text of a list: the list's own copy, kept in the list's text store (or
// on the heap once that is full). Reads like the owning pointer it stands for.
class TextSlot {
  public:
    char* get() const { return text_; }
    explicit operator bool() const { return text_ != nullptr; }
    char& operator[](std::size_t i) const { return text_[i]; }
    friend bool operator==(const TextSlot& slot, std::nullptr_t) { return slot.text_ == nullptr; }

  private:
    friend class kvDraw;
    char* text_ = nullptr;
};

class kvDraw {
  public:
    static constexpr int maxColors = 256;
    static constexpr int maxCommands = 32000;
    static constexpr int maxTexts = 200;

    // The fields, in this order. All storage lives inside the one object (a few
    // hundred kilobytes), so owners create lists on the heap.
    std::int32_t colorCount = 0;
    // The colour table and the texts start on a cache line, where a new
    // list's zeroing of them runs fastest.
    alignas(64) std::int32_t red[maxColors];
    std::int32_t green[maxColors];
    std::int32_t blue[maxColors];
    std::int32_t commandCount = 0;
    // Five parallel command arrays; a stored value keeps the low 16 bits of what
    // was passed. Fields a command does not use are stored as zero.
    std::int16_t code[maxCommands];
    std::int16_t x[maxCommands];
    std::int16_t y[maxCommands];
    std::int16_t color[maxCommands];
    std::int16_t width[maxCommands];
    std::int32_t textCount = 0;
    alignas(64) TextSlot texts[maxTexts];

    kvDraw();
    kvDraw(const kvDraw&) = delete;
    kvDraw& operator=(const kvDraw&) = delete;

    // Empties the list: afterwards it reads as a freshly made one (no colours,
    // every colour slot black, no commands, no texts), and its storage is
    // kept for the next map.
    void clear();

    // Stores the colour at slot colorCount and returns that slot number.
    int addColor(int r, int g, int b);
    // A move to (x1, y1), then a line to (x2, y2) with the colour and pen width.
    void addLine(int x1, int y1, int x2, int y2, int colorSlot, int penWidth);
    // A move to (x1, y1), then a box to (x2, y2) with the colour.
    void addBox(int x1, int y1, int x2, int y2, int colorSlot);
    void addPixel(int px, int py, int colorSlot);
    // Appends n pixel commands at (xs[i], ys[i]), all in one colour: the same
    // commands as n calls of addPixel, in one step. Refused whole when they do
    // not all fit.
    void addPixels(const std::int16_t* xs, const std::int16_t* ys, int n, int colorSlot);
    // A text command with code 32000 + textCount; the text is copied.
    void addText(int px, int py, const char* text, int colorSlot);
    // The same for a text of `length` characters (no NUL among them), which
    // the caller already knows: it is copied with a NUL after it.
    void addText(int px, int py, const char* text, std::size_t length, int colorSlot);

    // A text of at most 7 characters in 8 bytes, NUL after its last.
    using ShortText = std::array<char, 8>;
    // addText for a short text of `length` characters: the same command and
    // copy, made by copying all eight bytes into the store while it has room
    // for them (the bytes past the NUL are left to the next text).
    void addShortText(int px, int py, const ShortText& text, std::size_t length, int colorSlot);

    // Plays every command, in order, onto the canvas.
    void render(platform::Canvas& canvas) const;

  private:
    // The text copies: a map's few hundred bytes of texts go into the list
    // itself, so a map's texts make no allocation; texts past the store each
    // get a block of their own.
    static constexpr std::size_t textStoreSize = 4096;
    char textStore[textStoreSize];
    std::size_t textStoreUsed = 0;
    std::vector<std::unique_ptr<char[]>> largeTexts;

    // Throws the CapacityError for `operation`; kept out of line so that the
    // appends inline to a compare and five stores.
    [[noreturn]] static void refuseCommands(const char* operation);
    // addText for a text that does not fit what is left of the store, or a
    // full table of texts: the checks and the text's own block.
    void addTextOutOfStore(int px, int py, const char* text, std::size_t length, int colorSlot);

    void requireCommands(int n, const char* operation) const {
        if (commandCount > maxCommands - n) {
            refuseCommands(operation);
        }
    }
    // The low 16 bits of each value, as signed 16-bit values (modular since C++20).
    void append(int commandCode, int px, int py, int colorSlot, int penWidth) {
        const int i = commandCount++;
        code[i] = static_cast<std::int16_t>(commandCode);
        x[i] = static_cast<std::int16_t>(px);
        y[i] = static_cast<std::int16_t>(py);
        color[i] = static_cast<std::int16_t>(colorSlot);
        width[i] = static_cast<std::int16_t>(penWidth);
    }
};

inline void kvDraw::addLine(int x1, int y1, int x2, int y2, int colorSlot, int penWidth) {
    requireCommands(2, "addLine");
    append(codeMove, x1, y1, colorSlot, 0);
    append(codeLine, x2, y2, colorSlot, penWidth);
}

inline void kvDraw::addBox(int x1, int y1, int x2, int y2, int colorSlot) {
    requireCommands(2, "addBox");
    append(codeMove, x1, y1, colorSlot, 0);
    append(codeBox, x2, y2, colorSlot, 0);
}

inline void kvDraw::addPixel(int px, int py, int colorSlot) {
    requireCommands(1, "addPixel");
    append(codePixel, px, py, colorSlot, 0);
}

// A text that fits the store (every text of a map) is copied inline; the
// rest, with the refusals, goes the long way.
inline void kvDraw::addText(int px, int py, const char* text, std::size_t length, int colorSlot) {
    if (commandCount >= maxCommands || textCount >= maxTexts ||
        length >= textStoreSize - textStoreUsed) {
        addTextOutOfStore(px, py, text, length, colorSlot);
        return;
    }
    char* copy = textStore + textStoreUsed;
    textStoreUsed += length + 1;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    append(codeTextBase + textCount, px, py, colorSlot, 0);
    texts[textCount++].text_ = copy;
}

inline void kvDraw::addShortText(int px, int py, const ShortText& text, std::size_t length,
                                 int colorSlot) {
    if (commandCount >= maxCommands || textCount >= maxTexts || length >= text.size() ||
        text.size() > textStoreSize - textStoreUsed) {
        addTextOutOfStore(px, py, text.data(), length < text.size() ? length : text.size() - 1,
                          colorSlot);
        return;
    }
    char* copy = textStore + textStoreUsed;
    textStoreUsed += length + 1;
    std::memcpy(copy, text.data(), text.size());
    copy[length] = '\0';
    append(codeTextBase + textCount, px, py, colorSlot, 0);
    texts[textCount++].text_ = copy;
}

}  // namespace torvane
