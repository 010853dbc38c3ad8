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

// The commands of the grid's dots, by their record: the sheet does not draw
// them, and they are most of a list (eight thousand commands). The texts,
// which it does not draw either, are a command each and cost as little to
// play as to leave out.
raster::Commands gridDots(const FeatureList* features) {
    if (features != nullptr) {
        for (const Feature& f : *features) {
            if (f.kind == FeatureKind::GridDots) {
                return raster::Commands{f.first, f.first + f.commands};
            }
        }
    }
    return raster::Commands{};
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
          // The cells' centres are points of their own.
          return raster::SampledSheet(width, height, kept.rows, kept.columns, sheet::gridLeft,
                                      sheet::gridTop, centres);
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
    const raster::Commands dots = gridDots(features);
    raster::renderSampled(draw, pixels_, paints, options, std::span(&dots, 1));
}

}  // namespace torvane::model
