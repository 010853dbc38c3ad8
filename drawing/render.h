// kvDraw::render, for any canvas type: one pass over the commands, each turned
// into one or two canvas operations. The renderer never saves or restores
// canvas state: each command sets just what it depends on and leaves it so.
//
// kvDraw::render plays onto the canvas interface; a caller that holds a
// canvas of a final class (the raster canvas) calls renderOnto with it, so
// that the canvas's calls are bound at compile time and its small operations,
// the grid's eight thousand dots above all, are inlined.
#pragma once

#include <cstdint>

#include "drawing/draw_list.h"
#include "drawing/sheet.h"
#include "platform/canvas.h"

namespace torvane {

template <typename AnyCanvas>
void renderOnto(const kvDraw& list, AnyCanvas& canvas) {
    using platform::BrushStyle;
    using platform::ColorRef;
    using platform::Rect;
    constexpr ColorRef white = 16777215;

    // red + 256 green + 65536 blue, wrapping like the 32-bit sum it stands for.
    // A slot outside the colour table (never stored by a producer) reads as 0.
    auto colorValue = [&list](int slot) -> ColorRef {
        if (slot < 0 || slot >= kvDraw::maxColors) {
            return 0;
        }
        return static_cast<ColorRef>(list.red[slot]) +
               256u * static_cast<ColorRef>(list.green[slot]) +
               65536u * static_cast<ColorRef>(list.blue[slot]);
    };

    const int count =
        list.commandCount < kvDraw::maxCommands ? list.commandCount : kvDraw::maxCommands;
    for (int i = 0; i < count; ++i) {
        const int c = list.code[i];
        // The point of the command before; a line or box never comes first in
        // a list built by the producers, so (0, 0) only guards the first entry.
        const int px = i > 0 ? list.x[i - 1] : 0;
        const int py = i > 0 ? list.y[i - 1] : 0;
        const int cx = list.x[i];
        const int cy = list.y[i];

        if (c == codePixel) {
            if constexpr (requires(const std::int16_t* xs, int n) {
                              canvas.setPixels(xs, xs, n, ColorRef{});
                          }) {
                // A run of dots in one colour goes to the canvas in one call:
                // their order cannot change a pixel.
                int end = i + 1;
                while (end < count && list.code[end] == codePixel &&
                       list.color[end] == list.color[i]) {
                    ++end;
                }
                canvas.setPixels(list.x + i, list.y + i, end - i, colorValue(list.color[i]));
                i = end - 1;
            } else {
                canvas.setPixel(cx, cy, colorValue(list.color[i]));
            }
        } else if (c == codeMove) {
            canvas.moveTo(cx, cy);
        } else if (c == codeLine) {
            const int w = list.width[i];
            if (w <= 3 || (cx != px && cy != py)) {
                canvas.setPenWidth(w);
                canvas.setPenColor(colorValue(list.color[i]));
                canvas.lineTo(cx, cy);
            } else {
                // A wide axis-aligned line is a filled rectangle reaching h past
                // both ends and h to each side, so its ends are square.
                const int h = (w + 1) / 2;
                const int xLo = px < cx ? px : cx;
                const int xHi = px < cx ? cx : px;
                const int yLo = py < cy ? py : cy;
                const int yHi = py < cy ? cy : py;
                canvas.setBrushColor(colorValue(list.color[i]));
                canvas.setBrushStyle(BrushStyle::Solid);
                canvas.fillRect(Rect{xLo - h, yHi + h, xHi + h, yLo - h});
            }
        } else if (c == codeBox) {
            canvas.setBrushColor(colorValue(list.color[i]));
            canvas.setBrushStyle(BrushStyle::Solid);
            canvas.fillRect(Rect{px, py, cx + 1, cy + 1});
        } else if (c >= codeTextBase) {
            const int k = c - codeTextBase;
            // A text code without its text (never written by addText) is skipped.
            if (k >= kvDraw::maxTexts || !list.texts[k]) {
                continue;
            }
            canvas.setBrushColor(white);
            canvas.setBrushStyle(BrushStyle::Clear);
            canvas.setFontHeight(sheet::textFontHeight);
            canvas.setFontColor(colorValue(list.color[i]));
            canvas.textOut(cx, cy, list.texts[k].get());
        }
        // Any other code draws nothing and sets nothing.
    }
}

}  // namespace torvane
