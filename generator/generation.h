// Generation: the working state of one map's generation, handed by reference
// to every phase and helper that draws, draws from the random source or reads
// and marks the grid. It holds the drawing list being written, the random
// source, the cell grid, the pen widths, the colour slots and the map-to-sheet
// transform. Nothing outlives it but the drawing list, which belongs to the
// caller, so generations on different threads never meet.
#pragma once

#include <cstdint>

#include "drawing/draw_list.h"
#include "drawing/sheet.h"
#include "generator/cell_grid.h"
#include "generator/features.h"
#include "generator/random.h"

namespace torvane {

class Generation {
  public:
    // The state as the driver sets it up for `number`: the random source seeded
    // with the number, a grid of empty cells, the sheet (zero offsets, its
    // scale, the eleven colours added to `draw`), the sheet's offsets, and
    // the four pen widths. Nothing is drawn and nothing is drawn from.
    Generation(std::int32_t number, kvDraw& draw);
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    // The drawing list every helper appends to; it belongs to the caller.
    kvDraw& draw;

    // The one random sequence of this map: the driver's draws and those of
    // the connecting operations advance the same state, in call order.
    RandomState randomState;
    Random random;

    // The cell grid, one cell a cell of the sheet's grid; it steers corridors
    // and openings.
    IntArray grid;

    // Pen widths in sheet units.
    std::int32_t corridorWidth = 17;  // white corridor and passage strokes
    std::int32_t eraseWidth = 17;     // background strokes that remove corridors
    std::int32_t openingWidth = 3;    // white strokes that cut a gap into a wall
    std::int32_t wallWidth = 3;       // black walls, jambs, corridor side walls

    // The eleven colour slots that initSheet adds to the list; six are made but
    // never drawn with.
    std::int32_t colWhite = 0;  // floors, corridors, openings
    std::int32_t colBlack = 0;  // walls, jambs, door leaves, pillars
    std::int32_t colRed = 0;    // texts
    std::int32_t colBlue = 0;
    std::int32_t colOlive = 0;
    std::int32_t colTan = 0;
    std::int32_t colGreen = 0;
    std::int32_t colDarkGreen = 0;
    std::int32_t colSeaGreen = 0;
    std::int32_t colGrey = 0;    // the dotted cell grid
    std::int32_t colSilver = 0;  // the sheet background and all erasing

    // Where the features drawn are recorded, or null when nobody asked.
    FeatureList* features = nullptr;

    // Records a feature whose commands are those added to the list since
    // `first` (the command count before it was drawn).
    void record(FeatureKind kind, std::int32_t first, FeatureOwner owner, std::int32_t x1,
                std::int32_t y1, std::int32_t x2, std::int32_t y2, bool closed = false,
                std::int32_t number = 0) {
        if (features == nullptr) {
            return;
        }
        Feature f;
        f.kind = kind;
        f.closed = closed;
        f.room = owner.room;
        f.other = owner.other;
        f.blockColumn = owner.blockColumn;
        f.blockRow = owner.blockRow;
        f.x1 = static_cast<std::int16_t>(x1 < x2 ? x1 : x2);
        f.x2 = static_cast<std::int16_t>(x1 < x2 ? x2 : x1);
        f.y1 = static_cast<std::int16_t>(y1 < y2 ? y1 : y2);
        f.y2 = static_cast<std::int16_t>(y1 < y2 ? y2 : y1);
        f.number = static_cast<std::int16_t>(number);
        f.first = static_cast<std::uint16_t>(first);
        f.commands = static_cast<std::uint16_t>(draw.commandCount - first);
        features->add(f);
    }

    // The map-to-sheet transform: sheet = (map + offset) x scale.
    std::int32_t sheetOffsetX = 0;
    std::int32_t sheetOffsetY = 0;
    std::int32_t sheetScale = sheet::unitsPerMapUnit;
};

}  // namespace torvane
