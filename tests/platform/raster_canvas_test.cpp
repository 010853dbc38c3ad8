// The raster canvas on the pixels that matter: which rows and columns a fill,
// a wide line, a pixel and a text paint.
#include "platform/raster_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "drawing/draw_list.h"

namespace torvane::platform {
namespace {

constexpr QRgb background = 0xFFFFFFFF;

class RasterCanvasTest : public ::testing::Test {
  protected:
    // An odd-sized, asymmetric image so that a swapped axis shows.
    QImage image{123, 97, QImage::Format_RGB32};
    void SetUp() override { image.fill(background); }

    // The list is played onto the image through the renderer.
    void play(const kvDraw& list) {
        RasterCanvas canvas(image);
        list.render(canvas);
    }

    // The pixels of `color` as rows of '#' and '.', for the box x0..x1 by y0..y1.
    std::string region(int x0, int y0, int x1, int y1, QRgb color) const {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                out += image.pixel(x, y) == color ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }

    // The bounding box of all pixels of `color`, as "x0 y0 x1 y1" (inclusive).
    std::string extent(QRgb color) const {
        int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == color) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
               std::to_string(y1);
    }

    int count(QRgb color) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixel(x, y) == color;
            }
        }
        return n;
    }
};

// A colour whose red and blue differ, so a swapped byte order shows.
constexpr QRgb plum = 0xFFC81E5A;  // red 200, green 30, blue 90

std::unique_ptr<kvDraw> listInPlum() {
    auto list = std::make_unique<kvDraw>();
    list->addColor(200, 30, 90);
    return list;
}

TEST_F(RasterCanvasTest, BoxFillsBothCornerRowsAndColumns) {
    auto list = listInPlum();
    list->addBox(10, 20, 30, 40, 0);
    play(*list);
    EXPECT_EQ(extent(plum), "10 20 30 40");
    EXPECT_EQ(count(plum), 21 * 21);
}

TEST_F(RasterCanvasTest, WideHorizontalLineReachesTwoBeyondEachEndAndSide) {
    auto list = listInPlum();
    list->addLine(10, 50, 30, 50, 0, 4);
    play(*list);
    // The rectangle from (8, 52) to (32, 48): columns 8 to 31, rows 48 to 51.
    EXPECT_EQ(extent(plum), "8 48 31 51");
    EXPECT_EQ(count(plum), 24 * 4);
}

TEST_F(RasterCanvasTest, ZeroLengthWidthFiveLineIsASquare) {
    auto list = listInPlum();
    list->addLine(60, 60, 60, 60, 0, 5);
    play(*list);
    // From (57, 63) to (63, 57): columns and rows 57 to 62.
    EXPECT_EQ(region(56, 56, 63, 63, plum),
              "........\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              "........\n");
}

TEST_F(RasterCanvasTest, PixelIsOnePixelInTheRightByteOrder) {
    auto list = listInPlum();
    list->addPixel(117, 3, 0);
    play(*list);
    EXPECT_EQ(count(plum), 1);
    EXPECT_EQ(image.pixel(117, 3), plum);
}

TEST_F(RasterCanvasTest, ThinPenLineRunsBetweenItsPoints) {
    auto list = listInPlum();
    list->addLine(20, 70, 80, 70, 0, 1);
    play(*list);
    const std::string e = extent(plum);
    // One row; its ends are the line drawing's own, within a pixel of the points.
    EXPECT_EQ(e.substr(e.find(' ') + 1, 2), "70");
    EXPECT_GE(count(plum), 60);
    EXPECT_LE(count(plum), 61);
}

TEST_F(RasterCanvasTest, WidePenLineOfWidthThreeIsThreeRowsHigh) {
    auto list = listInPlum();
    list->addLine(20, 70, 80, 70, 0, 3);
    play(*list);
    for (int x = 30; x <= 70; x += 10) {
        SCOPED_TRACE(x);
        EXPECT_EQ(region(x, 68, x, 72, plum), ".\n#\n#\n#\n.\n");
    }
}

TEST_F(RasterCanvasTest, ZeroLengthPenStrokeLeavesADot) {
    auto list = listInPlum();
    list->addLine(40, 40, 40, 40, 0, 3);
    play(*list);
    EXPECT_EQ(image.pixel(40, 40), plum);
    EXPECT_GE(count(plum), 5);
    EXPECT_LE(count(plum), 9);
}

TEST_F(RasterCanvasTest, TextSitsBelowAndRightOfItsPointOnAClearBackground) {
    auto list = listInPlum();
    list->addBox(0, 0, 122, 96, 0);  // a plum background: the text must not clear it
    const int white = list->addColor(255, 255, 255);
    list->addText(20, 30, "Kv40", white);
    play(*list);
    const int textPixels = count(background);
    EXPECT_GT(textPixels, 20);
    int x0 = 999, y0 = 999, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    EXPECT_GE(x0, 20);
    EXPECT_LE(x0, 22);
    EXPECT_GE(y0, 30);
    EXPECT_LT(y1, 30 + 14);
    // Nothing but glyph pixels changed: no background box behind the text.
    EXPECT_EQ(count(plum) + textPixels, image.width() * image.height());
}

TEST(RasterFont, CharacterCellOfFourteenPixels) {
    const QFont font = RasterCanvas::fontForHeight(14);
    const QFontMetrics metrics(font);
    EXPECT_LE(metrics.height(), 14);
    EXPECT_GE(metrics.height(), 12);
    EXPECT_EQ(font.family(), RasterCanvas::fontFamily());
}

TEST_F(RasterCanvasTest, ClearBrushFillsNothing) {
    RasterCanvas canvas(image);
    canvas.setBrushColor(rgb(200, 30, 90));
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.fillRect(Rect{0, 0, 50, 50});
    EXPECT_EQ(count(plum), 0);
}

TEST_F(RasterCanvasTest, ScaleTwoDoublesEveryUnit) {
    auto list = listInPlum();
    list->addBox(10, 20, 14, 21, 0);
    {
        RasterCanvas canvas(image, 2.0);
        list->render(canvas);
    }
    EXPECT_EQ(extent(plum), "20 40 29 43");
}

}  // namespace
}  // namespace torvane::platform
