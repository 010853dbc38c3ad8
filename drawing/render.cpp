// kvDraw::render: one pass over the commands, each turned into one or two
// canvas operations. The renderer never saves or restores canvas state: each
// command sets just what it depends on and leaves it so.
#include "drawing/draw_list.h"
#include "platform/canvas.h"

namespace torvane {

using platform::BrushStyle;
using platform::ColorRef;
using platform::Rect;

namespace {
constexpr ColorRef white = 16777215;
constexpr int textFontHeight = 14;
}  // namespace

void kvDraw::render(platform::Canvas& canvas) const {
    // red + 256 green + 65536 blue, wrapping like the 32-bit sum it stands for.
    // A slot outside the colour table (never stored by a producer) reads as 0.
    auto colorValue = [this](int slot) -> ColorRef {
        if (slot < 0 || slot >= maxColors) {
            return 0;
        }
        return static_cast<ColorRef>(red[slot]) + 256u * static_cast<ColorRef>(green[slot]) +
               65536u * static_cast<ColorRef>(blue[slot]);
    };

    const int count = commandCount < maxCommands ? commandCount : maxCommands;
    for (int i = 0; i < count; ++i) {
        const int c = code[i];
        // The point of the command before; a line or box never comes first in
        // a list built by the producers, so (0, 0) only guards the first entry.
        const int px = i > 0 ? x[i - 1] : 0;
        const int py = i > 0 ? y[i - 1] : 0;
        const int cx = x[i];
        const int cy = y[i];

        if (c == codeMove) {
            canvas.moveTo(cx, cy);
        } else if (c == codeLine) {
            const int w = width[i];
            if (w <= 3 || (cx != px && cy != py)) {
                canvas.setPenWidth(w);
                canvas.setPenColor(colorValue(color[i]));
                canvas.lineTo(cx, cy);
            } else {
                // A wide axis-aligned line is a filled rectangle reaching h past
                // both ends and h to each side, so its ends are square.
                const int h = (w + 1) / 2;
                const int xLo = px < cx ? px : cx;
                const int xHi = px < cx ? cx : px;
                const int yLo = py < cy ? py : cy;
                const int yHi = py < cy ? cy : py;
                canvas.setBrushColor(colorValue(color[i]));
                canvas.setBrushStyle(BrushStyle::Solid);
                canvas.fillRect(Rect{xLo - h, yHi + h, xHi + h, yLo - h});
            }
        } else if (c == codeBox) {
            canvas.setBrushColor(colorValue(color[i]));
            canvas.setBrushStyle(BrushStyle::Solid);
            canvas.fillRect(Rect{px, py, cx + 1, cy + 1});
        } else if (c == codePixel) {
            canvas.setPixel(cx, cy, colorValue(color[i]));
        } else if (c >= codeTextBase) {
            const int k = c - codeTextBase;
            // A text code without its text (never written by addText) is skipped.
            if (k >= maxTexts || !texts[k]) {
                continue;
            }
            canvas.setBrushColor(white);
            canvas.setBrushStyle(BrushStyle::Clear);
            canvas.setFontHeight(textFontHeight);
            canvas.setFontColor(colorValue(color[i]));
            canvas.textOut(cx, cy, texts[k].get());
        }
        // Any other code draws nothing and sets nothing.
    }
}

}  // namespace torvane
