// The sheet as the model reads it: what a fill of part or all of it leaves.
#include "model/sheet_raster.h"

#include <gtest/gtest.h>

#include <memory>

#include "drawing/draw_list.h"

namespace torvane::model {
namespace {

struct FillCase {
    const char* what;
    int x0, y0, x1, y1;
};

class SheetRasterFill : public ::testing::TestWithParam<FillCase> {};

// Every pixel inside the clipped box reads as the fill, every other as it
// was; a box over the whole sheet (or beyond it) is no exception.
TEST_P(SheetRasterFill, SetsExactlyTheClippedBox) {
    const FillCase c = GetParam();
    const auto draw = std::make_unique<kvDraw>();
    SheetRaster raster(*draw);
    raster.fill(c.x0, c.y0, c.x1, c.y1, Ink::Floor);
    for (int y = 0; y < SheetRaster::height; ++y) {
        for (int x = 0; x < SheetRaster::width; ++x) {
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

}  // namespace
}  // namespace torvane::model
