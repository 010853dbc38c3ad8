// The area of each cell as setAreas hands it on: the ids of the cells and
// their rows of bits, which findCorridors takes as the cells that are no
// corridor, say the same, and each agrees with the areas of the model.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "generator/dungeon.h"
#include "model/model_parts.h"

namespace torvane::model {
namespace {

// Maps with areas of many rooms, numberless regions that join an area
// (5, 12) and rooms whose box stands for their area.
TEST(CellAreas, RowsAndIdsAgreeWithTheAreas) {
    int cells = 0;
    for (const std::int32_t number : {1, 5, 12, 42, 248, 1000002, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        auto features = std::make_unique<FeatureList>();
        makeDungeonWithFeatures(number, "kvDun", *draw, *features);
        const MapModel built = buildMapModel(*draw, *features, number, "kvDun");
        // The steps of buildMapModel up to the areas.
        MapModel model;
        SheetRaster raster(*draw, *features);
        model.pillars = takePillars(*draw, *features, raster);
        const auto lattice = std::make_unique<EdgeLattice>(raster);
        const auto marks = std::make_unique<FeatureMarks>();
        RecordedFeatures recorded =
            readFeatures(*draw, *features, model.pillars, raster, *lattice, *marks);
        model.rooms = std::move(recorded.rooms);
        const CellAreas areas = setAreas(model, *features, raster, *lattice, *marks);
        ASSERT_EQ(model.areas.size(), built.areas.size());
        std::vector<int> squares(model.areas.size() + 1, 0);
        for (int cy = 0; cy < gridRows; ++cy) {
            for (int cx = 0; cx < gridColumns; ++cx) {
                const int id = areas[static_cast<std::size_t>(cy * gridColumns + cx)];
                ASSERT_EQ(areas.rows[static_cast<std::size_t>(cy)] >> cx & 1u, id != 0 ? 1u : 0u)
                    << "cell " << cx << ", " << cy;
                if (id == 0) {
                    continue;
                }
                ASSERT_GE(id, 1);
                ASSERT_LE(id, static_cast<int>(model.areas.size()));
                ++squares[static_cast<std::size_t>(id)];
                ++cells;
                // Inside the box its area's outline fills.
                const auto [lo, hi] = model.areas[static_cast<std::size_t>(id - 1)].extent();
                ASSERT_TRUE(cx * cellUnits >= lo.x && (cx + 1) * cellUnits <= hi.x &&
                            cy * cellUnits >= lo.y && (cy + 1) * cellUnits <= hi.y)
                    << "cell " << cx << ", " << cy << " of area " << id;
            }
        }
        // Every cell of an area is counted in its squares, but for the cells
        // a later room's box marks over.
        for (const Area& area : model.areas) {
            EXPECT_LE(squares[static_cast<std::size_t>(area.id)], area.squares)
                << "area " << area.id;
            EXPECT_GT(squares[static_cast<std::size_t>(area.id)], 0) << "area " << area.id;
        }
    }
    EXPECT_GT(cells, 0);
}

}  // namespace
}  // namespace torvane::model
