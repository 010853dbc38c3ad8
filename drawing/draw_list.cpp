#include "drawing/draw_list.h"

#include <cstring>

namespace torvane {

namespace {
// The low 16 bits of a 32-bit value, as a signed 16-bit value. Conversion to a
// narrower signed type is modular since C++20.
std::int16_t low16(int value) { return static_cast<std::int16_t>(value); }
}  // namespace

kvDraw::kvDraw() : red{}, green{}, blue{}, code{}, x{}, y{}, color{}, width{} {}

int kvDraw::addColor(int r, int g, int b) {
    if (colorCount >= maxColors) {
        throw CapacityError("kvDraw::addColor: the list holds at most 256 colour slots");
    }
    red[colorCount] = r;
    green[colorCount] = g;
    blue[colorCount] = b;
    return colorCount++;
}

void kvDraw::requireCommands(int n, const char* operation) const {
    if (commandCount > maxCommands - n) {
        throw CapacityError(std::string("kvDraw::") + operation +
                            ": the list holds at most 32000 commands");
    }
}

void kvDraw::append(int commandCode, int px, int py, int colorSlot, int penWidth) {
    const int i = commandCount++;
    code[i] = low16(commandCode);
    x[i] = low16(px);
    y[i] = low16(py);
    color[i] = low16(colorSlot);
    width[i] = low16(penWidth);
}

void kvDraw::addLine(int x1, int y1, int x2, int y2, int colorSlot, int penWidth) {
    requireCommands(2, "addLine");
    append(codeMove, x1, y1, colorSlot, 0);
    append(codeLine, x2, y2, colorSlot, penWidth);
}

void kvDraw::addBox(int x1, int y1, int x2, int y2, int colorSlot) {
    requireCommands(2, "addBox");
    append(codeMove, x1, y1, colorSlot, 0);
    append(codeBox, x2, y2, colorSlot, 0);
}

void kvDraw::addPixel(int px, int py, int colorSlot) {
    requireCommands(1, "addPixel");
    append(codePixel, px, py, colorSlot, 0);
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
