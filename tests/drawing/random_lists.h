// Lists of random commands for the renderer's tests: six colours, the
// sheet's first fill on even seeds, then 300 boxes, lines (upright, flat,
// slanted and wide), pixels, texts and thin tall boxes, placed partly off
// the sheet and with colour slots outside the table among them.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "drawing/draw_list.h"

namespace torvane::testing_lists {

// The list of `seed`. Each command's kind is drawn from 0 to `lastKind`:
// 0 a box, 1 a line, 2 a pixel, 3 a text, any other a thin tall box; a
// larger `lastKind` makes thin boxes more common.
inline std::unique_ptr<kvDraw> randomList(unsigned seed, int lastKind) {
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto draw = std::make_unique<kvDraw>();
    for (int slot = 0; slot < 6; ++slot) {
        draw->addColor(slot * 40, 0, 255 - slot * 40);
    }
    if (seed % 2 == 0) {
        draw->addBox(0, 0, 499, 679, 5);
    }
    for (int k = 0; k < 300; ++k) {
        const int x = pick(-30, 530);
        const int y = pick(-30, 710);
        const int colour = pick(-1, 6);
        switch (pick(0, lastKind)) {
            case 0:
                draw->addBox(x, y, x + pick(-60, 60), y + pick(-60, 60), colour);
                break;
            case 1:
                draw->addLine(x, y, pick(0, 1) ? x : x + pick(-80, 80),
                              pick(0, 1) ? y : y + pick(-80, 80), colour, pick(0, 20));
                break;
            case 2:
                draw->addPixel(x, y, colour);
                break;
            case 3:
                if (draw->textCount < kvDraw::maxTexts) {
                    draw->addText(x, y, std::to_string(k).c_str(), colour);
                }
                break;
            default:
                draw->addBox(x, y, x + pick(0, 3), y + pick(0, 120), colour);
                break;
        }
    }
    return draw;
}

}  // namespace torvane::testing_lists
