// The sheet as the model reads it: what a fill of part or all of it leaves,
// and that it keeps every pixel the model reads.
#include "model/sheet_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"

namespace torvane::model {
namespace {

struct FillCase {
    const char* what;
    int x0, y0, x1, y1;
};

class SheetRasterFill : public ::testing::TestWithParam<FillCase> {};

// Every kept pixel inside the clipped box reads as the fill, every other as
// it was; a box over the whole sheet (or beyond it) is no exception.
TEST_P(SheetRasterFill, SetsExactlyTheClippedBox) {
    const FillCase c = GetParam();
    const auto draw = std::make_unique<kvDraw>();
    SheetRaster raster(*draw);
    raster.fill(c.x0, c.y0, c.x1, c.y1, Ink::Floor);
    for (int y = 0; y < SheetRaster::height; ++y) {
        for (int x = 0; x < SheetRaster::width; ++x) {
            if (!raster.kept(x, y)) {
                continue;
            }
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            ASSERT_EQ(raster.at(x, y), inside ? Ink::Floor : Ink::Rock)
                << c.what << " at (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SheetRasterFill,
    ::testing::Values(
        FillCase{"a door's 3 by 3", 99, 49, 102, 52},
        FillCase{"the whole sheet", 0, 0, SheetRaster::width, SheetRaster::height},
        FillCase{"beyond the sheet", -5, -5, SheetRaster::width + 5, SheetRaster::height + 5},
        FillCase{"across a corner", SheetRaster::width - 2, -3, SheetRaster::width + 4, 2},
        FillCase{"empty", 10, 10, 10, 20}));

// The pixels the model reads: every grid line and those one and three units
// to either side of it, the cells' centres, the rows from two above each
// pillar to two below it, and the lines of the passages' strokes.
TEST(SheetRaster, KeepsEveryLineTheModelReads) {
    int pillars = 0;
    int passages = 0;
    for (const std::int32_t number : {1, 12, 42, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        auto features = std::make_unique<FeatureList>();
        makeDungeonWithFeatures(number, "kvDun", *draw, *features);
        const SheetRaster raster(*draw, *features);
        for (const int d : {-3, -1, 0, 1, 3}) {
            for (int j = 0; j <= sheet::rows; ++j) {
                const int y = sheetY(j * sheet::mapUnitsPerCell) + d;
                ASSERT_NE(raster.across(y).words, nullptr) << "row " << y;
                ASSERT_TRUE(raster.kept(0, y) && raster.kept(SheetRaster::width - 1, y));
            }
            for (int i = 0; i <= sheet::columns; ++i) {
                const int x = sheetX(i * sheet::mapUnitsPerCell) + d;
                ASSERT_NE(raster.down(x).words, nullptr) << "column " << x;
                ASSERT_TRUE(raster.kept(x, 0) && raster.kept(x, SheetRaster::height - 1));
            }
        }
        for (int cy = 0; cy < sheet::rows; ++cy) {
            for (int cx = 0; cx < sheet::columns; ++cx) {
                const int x = sheetX(10 * cx + 5);
                const int y = sheetY(10 * cy + 5);
                ASSERT_TRUE(raster.kept(x, y));
                ASSERT_EQ(raster.centre(cx, cy), raster.at(x, y)) << cx << ", " << cy;
            }
        }
        for (const Feature& f : *features) {
            if (f.kind == FeatureKind::Pillar) {
                ++pillars;
                for (int d = -2; d <= 2; ++d) {
                    ASSERT_NE(raster.across(sheetY(f.y1) + d).words, nullptr);
                }
            } else if (f.kind == FeatureKind::Passage) {
                ++passages;
                for (int i = f.first; i < f.first + f.commands; ++i) {
                    ASSERT_NE(raster.across(draw->y[i]).words, nullptr);
                    ASSERT_NE(raster.down(draw->x[i]).words, nullptr);
                }
            }
        }
    }
    // Not every map has pillars or passages; the four have some between them.
    EXPECT_GT(pillars, 0);
    EXPECT_GT(passages, 0);
}

// A row of the cells' centres read at once says what the centres say one by
// one: floor where the centre shows floor, and neither ink nor rock; no cell
// off the grid. On maps, and on sheets painted by hand where a centre is ink
// or rock amid floor, at the grid's first and last column and row.
TEST(SheetRaster, ReadsARowOfCentresAsEachCentre) {
    auto check = [](const SheetRaster& raster) {
        for (const int cy : {-1, sheet::rows, sheet::rows + 5}) {
            ASSERT_EQ(raster.floorCentres(cy), 0u) << "row " << cy;
        }
        for (int cy = 0; cy < sheet::rows; ++cy) {
            std::uint32_t expected = 0;
            for (int cx = 0; cx < sheet::columns; ++cx) {
                expected |= std::uint32_t{raster.centre(cx, cy) == Ink::Floor} << cx;
            }
            ASSERT_EQ(raster.floorCentres(cy), expected) << "row " << cy;
        }
    };
    for (const std::int32_t number : {1, 12, 42, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        auto features = std::make_unique<FeatureList>();
        makeDungeonWithFeatures(number, "kvDun", *draw, *features);
        check(SheetRaster(*draw, *features));
    }
    struct Painted {
        const char* what;
        int cx, cy;  // the cell whose centre is painted over
        Ink ink;
    };
    for (const Painted& p :
         {Painted{"ink at the first cell", 0, 0, Ink::Black},
          Painted{"rock at the last cell", sheet::columns - 1, sheet::rows - 1, Ink::Rock},
          Painted{"ink in the middle", 11, 17, Ink::Black},
          Painted{"floor on floor", 5, 3, Ink::Floor}}) {
        SCOPED_TRACE(p.what);
        const auto draw = std::make_unique<kvDraw>();
        SheetRaster raster(*draw);
        raster.fill(0, 0, SheetRaster::width, SheetRaster::height, Ink::Floor);
        const int x = sheetX(10 * p.cx + 5);
        const int y = sheetY(10 * p.cy + 5);
        raster.fill(x - 1, y - 1, x + 2, y + 2, p.ink);
        ASSERT_EQ(raster.centre(p.cx, p.cy), p.ink);
        check(raster);
        EXPECT_EQ(raster.floorCentres(p.cy) >> p.cx & 1u, p.ink == Ink::Floor ? 1u : 0u);
    }
}

}  // namespace
}  // namespace torvane::model
