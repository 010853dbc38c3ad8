// The direct raster path writes pixels and fills into the image's memory; the
// painter path paints everything through QPainter. They must agree on every
// pixel outside the texts, for odd operations and for whole maps; the direct
// path sets texts from the embedded font, as their stamps where they stand.
// The direct path that starts from a background it has not written yet, and
// the renderer drawing a list straight onto it, agree with it texts and all.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/render.h"
#include "generator/dungeon.h"
#include "platform/picture.h"
#include "platform/raster_canvas.h"
#include "platform/text_glyphs.h"

namespace torvane::platform {
namespace {

QImage paint(const Picture& picture, RasterCanvas::Path path, QImage::Format format) {
    QImage image(500, 680, format);
    image.fill(Qt::white);
    RasterCanvas canvas(image, 1.0, path);
    picture.play(canvas);
    return image;
}

// Pixels that no operation and no background has set show as this colour.
constexpr QRgb unset = 0xFF123456;

// The direct path on an image of unset pixels, told that they are white.
QImage paintOnBackground(const Picture& picture) {
    QImage image(500, 680, QImage::Format_RGB32);
    image.fill(unset);
    {
        RasterCanvas canvas(image, rgb(255, 255, 255));
        picture.play(canvas);
    }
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

// The picture without its texts: where QPainter's glyphs and the embedded
// font's differ.
Picture withoutTexts(const Picture& picture) {
    Picture copy;
    for (const Picture::Record& r : picture.records()) {
        if (r.op != Picture::Op::TextOut) {
            copy.append(r);
        }
    }
    return copy;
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
    const Picture plain = withoutTexts(picture);
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_EQ(firstDifference(paint(plain, RasterCanvas::Path::Direct, format),
                                  paint(plain, RasterCanvas::Path::Painter, format)),
                  "");
        EXPECT_EQ(firstDifference(paint(picture, RasterCanvas::Path::Direct, format),
                                  paint(picture, RasterCanvas::Path::Direct, QImage::Format_RGB32)),
                  "")
            << "with texts";
    }
    EXPECT_EQ(firstDifference(paintOnBackground(plain),
                              paint(plain, RasterCanvas::Path::Painter, QImage::Format_RGB32)),
              "")
        << "on a background";
    EXPECT_EQ(firstDifference(paintOnBackground(picture),
                              paint(picture, RasterCanvas::Path::Direct, QImage::Format_RGB32)),
              "")
        << "on a background, with texts";
}

// Texts on the direct path are their stamps in the font colour, from the
// text's top-left point, in the font height the canvas sets: map names of
// every length, the credit line, pairs that fonts commonly kern, bytes
// without a glyph. Each text is drawn twice at different places, in the two
// font heights the maps use, over a clear brush.
TEST(RasterPaths, SetTextsAsTheirStampsOfEveryKind) {
    const std::string texts[] = {
        "kvDun1",
        "kvDun42",
        "kvDun1000001",
        "kvDun2147483647",
        "kvDun-2147483648",
        "kvDun42.gif",
        "Torvane dungeon maps by Arkwend - www.arkwend.example",
        "AVAWAToTyYoLTFa",
        "ffi fl ij ,.;:!?",
        "0123456789 11 1.1",
        "\x01tab\there\x7f",
        "",
    };
    const ColorRef red = rgb(200, 0, 0);
    Picture picture;
    QImage expected(500, 680, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        RecordingCanvas c(picture);
        c.setBrushStyle(BrushStyle::Clear);
        c.setFontColor(red);
        int y = 3;
        for (int height : {14, -8}) {
            c.setFontHeight(height);
            for (const std::string& text : texts) {
                for (const auto& [x, at] : {std::pair{5, y}, std::pair{260 + y % 7, y + 1}}) {
                    c.textOut(x, at, text);
                    const TextStamp* stamp = textGlyphs().stamp(height, 1.0, text);
                    ASSERT_NE(stamp, nullptr);
                    for (const TextStamp::Run& run : stamp->runs) {
                        for (int px = x + run.x; px < x + run.x + run.length; ++px) {
                            if (expected.rect().contains(px, at + run.y)) {
                                expected.setPixel(px, at + run.y, qRgb(200, 0, 0));
                            }
                        }
                    }
                }
                y += 24;
            }
        }
    }
    EXPECT_EQ(
        firstDifference(paint(picture, RasterCanvas::Path::Direct, QImage::Format_RGB32), expected),
        "");
}

TEST(RasterPaths, AgreeOnWholeMaps) {
    for (std::int32_t number : {1, 2, 3, 42, 111, 999, 65536, 1000001, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        // The map's own name, as the exports and the window give it.
        makeDungeon(number, ("kvDun" + std::to_string(number)).c_str(), *draw);
        Picture picture;
        RecordingCanvas recorder(picture);
        draw->render(recorder);
        const Picture plain = withoutTexts(picture);
        EXPECT_EQ(firstDifference(paint(plain, RasterCanvas::Path::Direct, QImage::Format_RGB32),
                                  paint(plain, RasterCanvas::Path::Painter, QImage::Format_RGB32)),
                  "")
            << "without texts";
        const QImage direct = paint(picture, RasterCanvas::Path::Direct, QImage::Format_RGB32);
        EXPECT_EQ(firstDifference(paintOnBackground(picture), direct), "") << "on a background";
        QImage rendered(500, 680, QImage::Format_RGB32);
        rendered.fill(unset);
        {
            RasterCanvas canvas(rendered, rgb(255, 255, 255));
            renderOnto(*draw, canvas);
        }
        EXPECT_EQ(firstDifference(rendered, direct), "") << "rendered without a recording";
    }
}

// The whole-image fills that the direct path only remembers, before, between
// and after what else is drawn: every case must come out as the painter path
// paints it on a white image.
TEST(RasterPaths, AgreeFromABackgroundNotYetWritten) {
    struct Row {
        const char* name;
        std::function<void(Canvas&)> draw;
    };
    const auto fill = [](Canvas& c, ColorRef color, Rect rect) {
        c.setBrushColor(color);
        c.setBrushStyle(BrushStyle::Solid);
        c.fillRect(rect);
    };
    const ColorRef grey = rgb(192, 192, 192);
    const ColorRef plum = rgb(200, 30, 90);
    const Row rows[] = {{"nothing drawn", [](Canvas&) {}},
                        {"one whole fill",
                         [&](Canvas& c) {
                             fill(c, grey, Rect{0, 0, 500, 680});
                         }},
                        {"whole fills, swapped and past the edges",
                         [&](Canvas& c) {
                             fill(c, grey, Rect{0, 0, 500, 680});
                             fill(c, plum, Rect{520, 700, -10, -3});
                         }},
                        {"a whole fill after drawing covers it",
                         [&](Canvas& c) {
                             c.setPixel(3, 4, plum);
                             fill(c, plum, Rect{10, 10, 60, 70});
                             fill(c, grey, Rect{0, 0, 500, 680});
                             c.setPixel(499, 679, plum);
                         }},
                        {"a fill one row short of the whole",
                         [&](Canvas& c) {
                             fill(c, grey, Rect{0, 0, 500, 679});
                         }},
                        {"a clear brush over the whole",
                         [&](Canvas& c) {
                             c.setBrushStyle(BrushStyle::Clear);
                             c.fillRect(Rect{0, 0, 500, 680});
                         }},
                        {"pixels off the image only",
                         [&](Canvas& c) {
                             c.setPixel(-1, 5, plum);
                             c.setPixel(500, 5, plum);
                             c.setPixel(5, 680, plum);
                         }},
                        {"a whole fill, then a slanted line, a wide line and text",
                         [&](Canvas& c) {
                             fill(c, grey, Rect{0, 0, 500, 680});
                             c.moveTo(20, 30);
                             c.setPenWidth(1);
                             c.setPenColor(plum);
                             c.lineTo(200, 90);
                             fill(c, plum, Rect{0, 0, 500, 680});
                             c.setPenWidth(5);
                             c.moveTo(40, 40);
                             c.lineTo(40, 90);
                             fill(c, grey, Rect{0, 0, 500, 680});
                             c.setBrushStyle(BrushStyle::Clear);
                             c.setFontHeight(14);
                             c.setFontColor(plum);
                             c.textOut(100, 100, "17");
                             fill(c, plum, Rect{0, 0, 500, 680});
                             c.setBrushStyle(BrushStyle::Solid);
                             c.setBrushColor(grey);
                             c.textOut(100, 100, "17");
                         }},
                        {"a whole pen line of width 3", [&](Canvas& c) {
                             c.setPenWidth(3);
                             c.setPenColor(plum);
                             for (int y = -1; y <= 681; y += 3) {
                                 c.moveTo(-1, y);
                                 c.lineTo(500, y);
                             }
                         }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture;
        RecordingCanvas recorder(picture);
        row.draw(recorder);
        EXPECT_EQ(
            firstDifference(paintOnBackground(picture),
                            paint(picture, RasterCanvas::Path::Painter, QImage::Format_RGB32)),
            "");
    }
}

// Runs of dots, as the renderer hands them to the raster canvas in one call:
// runs broken by a change of colour on the same pixel, dots off the image,
// and a whole-sheet box between runs.
TEST(RasterPaths, AgreeOnRunsOfDots) {
    auto draw = std::make_unique<kvDraw>();
    const int grey = draw->addColor(138, 138, 138);
    const int plum = draw->addColor(200, 30, 90);
    std::mt19937 random(321);
    std::uniform_int_distribution<int> coordinate(-30, 720);
    for (int run = 0; run < 40; ++run) {
        std::vector<std::int16_t> xs;
        std::vector<std::int16_t> ys;
        for (int i = 0; i < run * 7; ++i) {
            xs.push_back(static_cast<std::int16_t>(coordinate(random)));
            ys.push_back(static_cast<std::int16_t>(coordinate(random)));
        }
        draw->addPixels(xs.data(), ys.data(), static_cast<int>(xs.size()),
                        run % 2 == 0 ? grey : plum);
        draw->addPixel(250, 340, run % 3 == 0 ? grey : plum);
        if (run == 20) {
            draw->addBox(0, 0, 499, 679, grey);
        }
    }
    QImage painted(500, 680, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        RasterCanvas canvas(painted, 1.0, RasterCanvas::Path::Painter);
        draw->render(canvas);
    }
    QImage rendered(500, 680, QImage::Format_RGB32);
    rendered.fill(unset);
    {
        RasterCanvas canvas(rendered, rgb(255, 255, 255));
        renderOnto(*draw, canvas);
    }
    EXPECT_EQ(firstDifference(rendered, painted), "");
}

}  // namespace
}  // namespace torvane::platform
