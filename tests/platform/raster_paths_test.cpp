// The direct raster path writes pixels and fills into the image's memory; the
// painter path paints everything through QPainter. They must agree on every
// pixel, for odd operations and for whole maps.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <memory>
#include <random>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "platform/picture.h"
#include "platform/raster_canvas.h"

namespace torvane::platform {
namespace {

QImage paint(const Picture& picture, RasterCanvas::Path path, QImage::Format format) {
    QImage image(500, 680, format);
    image.fill(Qt::white);
    RasterCanvas canvas(image, 1.0, path);
    picture.play(canvas);
    return image;
}

// The first differing pixel, as text, or "" when the images are equal.
std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.pixel(x, y)) + " vs " + std::to_string(b.pixel(x, y));
            }
        }
    }
    return "";
}

// Fills with swapped corners, empty and clipped rectangles, pixels off the
// image, a clear brush, interleaved with pen lines and text.
Picture oddOperations() {
    Picture picture;
    RecordingCanvas c(picture);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-40, 720);
    std::uniform_int_distribution<int> component(0, 255);
    for (int i = 0; i < 3000; ++i) {
        const ColorRef color = rgb(component(random), component(random), component(random));
        switch (i % 6) {
            case 0:
                c.setBrushColor(color);
                c.setBrushStyle(i % 12 == 0 ? BrushStyle::Clear : BrushStyle::Solid);
                c.fillRect(Rect{coordinate(random), coordinate(random), coordinate(random),
                                coordinate(random)});
                break;
            case 1:
            case 2:
                c.setPixel(coordinate(random), coordinate(random), color);
                break;
            case 3:
                c.moveTo(coordinate(random), coordinate(random));
                c.setPenWidth(i % 4);
                c.setPenColor(color);
                c.lineTo(coordinate(random), coordinate(random));
                break;
            case 4:
                c.setBrushStyle(BrushStyle::Clear);
                c.setFontHeight(14);
                c.setFontColor(color);
                c.textOut(coordinate(random), coordinate(random), "12");
                break;
            default:
                c.setBrushColor(color);
                c.setBrushStyle(BrushStyle::Solid);
                c.fillRect(Rect{100, 100, 100, 200});  // empty
                break;
        }
    }
    return picture;
}

// Axis-aligned pen lines of every length up to 40 in both directions, at the
// image's edges too, in the widths that take the direct path and their
// neighbours that do not.
Picture axisLines() {
    Picture picture;
    RecordingCanvas c(picture);
    int colour = 1;
    for (int width : {0, 1, 2, 3, 4}) {
        c.setPenWidth(width);
        for (int length = -40; length <= 40; ++length) {
            c.setPenColor(rgb(colour * 7, 255 - colour, colour * 13));
            ++colour;
            const int x = 10 + (length + 40) * 6;
            c.moveTo(x, 100 + width * 100);
            c.lineTo(x, 100 + width * 100 + length);
            c.moveTo(250, 20 + (length + 40) * 7);
            c.lineTo(250 + length * 3, 20 + (length + 40) * 7);
        }
        // Lines that leave the image.
        c.moveTo(-5, 0);
        c.lineTo(30, 0);
        c.moveTo(499, 670);
        c.lineTo(499, 700);
        c.moveTo(-3, -3);
        c.lineTo(-3, -3);
    }
    return picture;
}

TEST(RasterPaths, AgreeOnAxisAlignedPenLines) {
    EXPECT_EQ(
        firstDifference(paint(axisLines(), RasterCanvas::Path::Direct, QImage::Format_RGB32),
                        paint(axisLines(), RasterCanvas::Path::Painter, QImage::Format_RGB32)),
        "");
}

TEST(RasterPaths, AgreeOnOddOperations) {
    const Picture picture = oddOperations();
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_EQ(firstDifference(paint(picture, RasterCanvas::Path::Direct, format),
                                  paint(picture, RasterCanvas::Path::Painter, format)),
                  "");
    }
}

TEST(RasterPaths, AgreeOnWholeMaps) {
    for (std::int32_t number : {1, 2, 3, 42, 111, 999, 65536, 1000001, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun.gif", *draw);
        Picture picture;
        RecordingCanvas recorder(picture);
        draw->render(recorder);
        EXPECT_EQ(
            firstDifference(paint(picture, RasterCanvas::Path::Direct, QImage::Format_RGB32),
                            paint(picture, RasterCanvas::Path::Painter, QImage::Format_RGB32)),
            "");
    }
}

}  // namespace
}  // namespace torvane::platform
