// The room numbers the generator printed, read from its RoomNumber records
// rather than guessed from where texts stand in the drawing list.
#pragma once

#include <QPointF>
#include <map>

#include "drawing/draw_list.h"
#include "generator/features.h"

namespace torvane::test_support {

// Each printed number and the point its digits stand on, in map units: a
// little right of and below the text's top-left corner, which the record
// gives. Only records whose command is a text of the list count.
inline std::map<int, QPointF> printedNumbers(const kvDraw& draw, const FeatureList& features) {
    std::map<int, QPointF> printed;
    for (const Feature& f : features) {
        if (f.kind != FeatureKind::RoomNumber || f.first >= draw.commandCount) {
            continue;
        }
        const int k = draw.code[f.first] - codeTextBase;
        if (k >= 0 && k < kvDraw::maxTexts && draw.texts[k]) {
            printed[f.number] = QPointF(f.x1 + 1, f.y1 + 1);
        }
    }
    return printed;
}

}  // namespace torvane::test_support
