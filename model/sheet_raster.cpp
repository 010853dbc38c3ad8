#include "model/sheet_raster.h"

#include <algorithm>
#include <array>

#include "drawing/raster.h"

namespace torvane::model {

namespace {

std::uint8_t inkOf(const kvDraw& draw, int slot) {
    const int r = draw.red[slot];
    const int g = draw.green[slot];
    const int b = draw.blue[slot];
    if (r == 255 && g == 255 && b == 255) {
        return static_cast<std::uint8_t>(Ink::Floor);
    }
    return static_cast<std::uint8_t>(r == 0 && g == 0 && b == 0 ? Ink::Black : Ink::Rock);
}

// The sheet's rows (across) or columns (down) that the model reads.
struct KeptLines {
    std::vector<int> rows;
    std::vector<int> columns;
};

KeptLines keptLines(const kvDraw& draw, const FeatureList* features) {
    KeptLines kept;
    kept.rows.reserve(256);
    kept.columns.reserve(192);
    // Every grid line with the lines one and three units to either side of
    // it, where its strokes' edges and the floor beside them are read.
    constexpr std::array<int, 5> offsets{-SheetRaster::lineReach, -1, 0, 1, SheetRaster::lineReach};
    for (int j = 0; j <= sheet::rows; ++j) {
        const int y = sheet::gridTop + j * sheet::unitsPerCell;
        for (const int d : offsets) {
            kept.rows.push_back(y + d);
        }
        // The row through the centres of the cells below it.
        if (j < sheet::rows) {
            kept.rows.push_back(y + sheet::unitsPerCell / 2);
        }
    }
    for (int i = 0; i <= sheet::columns; ++i) {
        const int x = sheet::gridLeft + i * sheet::unitsPerCell;
        for (const int d : offsets) {
            kept.columns.push_back(x + d);
        }
    }
    if (features == nullptr) {
        return kept;
    }
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    for (const Feature& f : *features) {
        if (f.kind == FeatureKind::Pillar) {
            // A pillar is read at its centre and two units to each side.
            for (int d = -2; d <= 2; ++d) {
                kept.rows.push_back(sheetY(f.y1) + d);
            }
        } else if (f.kind == FeatureKind::Passage) {
            // A passage's side strokes are read along their whole length:
            // the lines through every point of its commands, both ways.
            const int end = std::min<int>(f.first + f.commands, count);
            for (int i = std::max<int>(f.first, 0); i < end; ++i) {
                kept.rows.push_back(draw.y[i]);
                kept.columns.push_back(draw.x[i]);
            }
        }
    }
    return kept;
}

// The commands of the grid's dots and of the texts, by their records, in
// order and joined where they meet: the sheet draws neither, and the grid's
// eight thousand dots are most of a list.
std::vector<raster::Commands> undrawn(const kvDraw& draw, const FeatureList* features) {
    std::vector<raster::Commands> out;
    if (features == nullptr) {
        return out;
    }
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    out.reserve(64);
    for (const Feature& f : *features) {
        if (f.kind == FeatureKind::GridDots || f.kind == FeatureKind::CreditLine ||
            f.kind == FeatureKind::MapName || f.kind == FeatureKind::RoomNumber) {
            out.push_back(raster::Commands{f.first, std::min<int>(f.first + f.commands, count)});
        }
    }
    std::sort(out.begin(), out.end(), [](const raster::Commands& a, const raster::Commands& b) {
        return a.first < b.first;
    });
    std::size_t kept = 0;
    for (const raster::Commands& c : out) {
        if (kept > 0 && c.first <= out[kept - 1].end) {
            out[kept - 1].end = std::max(out[kept - 1].end, c.end);
        } else {
            out[kept++] = c;
        }
    }
    out.resize(kept);
    return out;
}

}  // namespace

SheetRaster::SheetRaster(const kvDraw& draw, const FeatureList& features)
    : SheetRaster(draw, &features) {}

SheetRaster::SheetRaster(const kvDraw& draw) : SheetRaster(draw, nullptr) {}

SheetRaster::SheetRaster(const kvDraw& draw, const FeatureList* features)
    : pixels_([&] {
          const KeptLines kept = keptLines(draw, features);
          // Each grid line's pixels from the grid's start on fill whole
          // words, which the grid-line reading takes 64 pieces at a time.
          return raster::SampledSheet(width, height, kept.rows, kept.columns, sheet::gridLeft,
                                      sheet::gridTop);
      }()) {
    raster::Paints<std::uint8_t> paints;
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        paints.bySlot[static_cast<std::size_t>(slot)] = inkOf(draw, slot);
    }
    // A slot outside the table reads as colour 0, black.
    paints.outside = static_cast<std::uint8_t>(Ink::Black);
    paints.background = static_cast<std::uint8_t>(Ink::Rock);
    raster::Options options;
    options.pixels = false;
    options.texts = false;
    raster::renderSampled(draw, pixels_, paints, options, undrawn(draw, features));
}

}  // namespace torvane::model
