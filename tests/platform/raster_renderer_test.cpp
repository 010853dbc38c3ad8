// The raster renderer against QPainter: every pixel of a map outside its
// texts at natural size and at scale 2 as the painter paints it, the fills
// and dots of a map at any scale, the round-ended pen lines against their
// definition, pixel by pixel; the texts as their glyphs' stamps, where they
// stand; palette indices against the 32-bit pixels, and the PNG file of
// indices against that of their colours. The texts' own pixels are the
// embedded font's (text_glyphs_test.cpp), not the painter's.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "generator/dungeon.h"
#include "platform/png_pixels.h"
#include "platform/raster_canvas.h"
#include "platform/text_glyphs.h"

namespace torvane {
namespace {

// Pixels that the renderer has not set show as this colour.
constexpr std::uint32_t unset = 0xFF123456u;

QImage sheetImage(double scale) {
    const auto size = [scale](int units) {
        return std::max(static_cast<int>(std::ceil(units * scale - 1e-9)), 1);
    };
    return QImage(size(500), size(680), QImage::Format_RGB32);
}

// The list played through QPainter alone onto a white image.
QImage painted(const kvDraw& draw, double scale) {
    QImage image = sheetImage(scale);
    image.fill(Qt::white);
    platform::RasterCanvas canvas(image, scale, platform::RasterCanvas::Path::Painter);
    draw.render(canvas);
    return image;
}

QImage rendered(const kvDraw& draw, double scale, bool texts = true) {
    QImage image = sheetImage(scale);
    image.fill(unset);
    raster::Options options;
    options.scale = scale;
    options.texts = texts;
    options.glyphs = &platform::textGlyphs();
    raster::render(
        draw,
        raster::Surface<std::uint32_t>{reinterpret_cast<std::uint32_t*>(image.bits()),
                                       image.bytesPerLine() / 4, image.width(), image.height()},
        raster::argbPaints(draw), options);
    return image;
}

// The number of differing pixels and the first of them, as text; "" when equal.
std::string differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (count++ == 0) {
                    first = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels, the first at " + first;
}

std::unique_ptr<kvDraw> mapOf(std::int32_t number) {
    auto draw = std::make_unique<kvDraw>();
    makeDungeon(number, ("kvDun" + std::to_string(number)).c_str(), *draw);
    return draw;
}

// A copy of the list without its pen lines (lines of width 3 or less), each
// line's move kept, so that the boxes after it keep their corners, and
// without its texts when `texts` is false.
std::unique_ptr<kvDraw> without(const kvDraw& draw, bool penLines, bool texts) {
    auto copy = std::make_unique<kvDraw>();
    for (int slot = 0; slot < draw.colorCount; ++slot) {
        copy->addColor(draw.red[slot], draw.green[slot], draw.blue[slot]);
    }
    for (int i = 0; i < draw.commandCount; ++i) {
        const int code = draw.code[i];
        if (!penLines && code == codeLine && draw.width[i] <= 3) {
            continue;
        }
        if (code >= codeTextBase) {
            if (!texts) {
                continue;
            }
            copy->addText(draw.x[i], draw.y[i], draw.texts[code - codeTextBase].get(),
                          draw.color[i]);
        } else if (code == codePixel) {
            copy->addPixel(draw.x[i], draw.y[i], draw.color[i]);
        } else {
            const int n = copy->commandCount++;
            copy->code[n] = draw.code[i];
            copy->x[n] = draw.x[i];
            copy->y[n] = draw.y[i];
            copy->color[n] = draw.color[i];
            copy->width[n] = draw.width[i];
        }
    }
    return copy;
}

const std::int32_t sampleMaps[] = {1, 2, 42, 111, 65536, 1000001, 2147483647};

TEST(RasterRenderer, PaintsWholeMapsOutsideTheTextsAsThePainterAtScales1And2) {
    for (std::int32_t number : sampleMaps) {
        const auto draw = without(*mapOf(number), true, false);
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "map " << number << " at " << scale);
            EXPECT_EQ(differences(rendered(*draw, scale), painted(*draw, scale)), "");
        }
    }
}

TEST(RasterRenderer, PaintsFillsAndDotsAsThePainterAtAnyScale) {
    for (std::int32_t number : {1, 42, 2147483647}) {
        const auto draw = without(*mapOf(number), false, false);
        for (double scale : {0.35, 0.5, 0.7, 1.5, 2.5, 3.5, 4.0, 7.3}) {
            SCOPED_TRACE(testing::Message() << "map " << number << " at " << scale);
            EXPECT_EQ(differences(rendered(*draw, scale), painted(*draw, scale)), "");
        }
    }
}

// Texts are their stamps in their colour, over what was drawn before them,
// each from the pixel of its top-left point (rounded as fills' corners are):
// a map drawn without texts, then every stamp laid on by hand, is the map
// drawn with its texts after everything else, at natural size and at odd
// scales alike. The sheet's edge clips a stamp: a text put half off the
// sheet on each side.
TEST(RasterRenderer, SetsTextsAsTheirStampsFromTheirTopLeftPixel) {
    const auto map = mapOf(42);
    auto edges = without(*map, true, false);
    for (int i = 0; i < map->commandCount; ++i) {
        if (map->code[i] >= codeTextBase) {
            edges->addText(map->x[i], map->y[i], map->texts[map->code[i] - codeTextBase].get(),
                           map->color[i]);
        }
    }
    edges->addText(-4, 300, "31", 2);
    edges->addText(495, 300, "31", 2);
    edges->addText(200, -6, "31", 2);
    edges->addText(200, 675, "31", 2);
    for (double scale : {1.0, 0.7, 1.5, 2.0, 3.5}) {
        SCOPED_TRACE(testing::Message() << "at " << scale);
        QImage expected = rendered(*edges, scale, false);
        for (int i = 0; i < edges->commandCount; ++i) {
            if (edges->code[i] < codeTextBase) {
                continue;
            }
            const char* text = edges->texts[edges->code[i] - codeTextBase].get();
            const platform::TextStamp* stamp = platform::textGlyphs().stamp(14, scale, text);
            ASSERT_NE(stamp, nullptr);
            const int x0 = static_cast<int>(std::floor(edges->x[i] * scale + 0.5));
            const int y0 = static_cast<int>(std::floor(edges->y[i] * scale + 0.5));
            const QRgb colour = raster::argbOfSlot(*edges, edges->color[i]);
            for (const platform::TextStamp::Run& run : stamp->runs) {
                for (int x = x0 + run.x; x < x0 + run.x + run.length; ++x) {
                    if (expected.rect().contains(x, y0 + run.y)) {
                        expected.setPixel(x, y0 + run.y, colour);
                    }
                }
            }
        }
        EXPECT_EQ(differences(rendered(*edges, scale), expected), "");
    }
}

// Pen lines of every kind (slanted, upright, flat, a point) at odd scales
// and widths, each pixel checked against the round-ended pen's definition:
// set exactly when its centre lies nearer than w S / 2 to the segment
// between the end units' centres.
TEST(RasterRenderer, PaintsPenLinesAsTheirDefinitionSays) {
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> coordinate(-3, 40);
    std::uniform_int_distribution<int> width(0, 3);
    // At whole scales upright and flat lines are worked out in whole numbers.
    const double scales[] = {0.35, 1.0, 1.5, 2.0, 3.5, 7.3, 3.0, 5.0, 20.0};
    for (int round = 0; round < 540; ++round) {
        const double scale = scales[round % 9];
        const int kind = round / 9 % 3;
        const int x0 = coordinate(random);
        const int y0 = coordinate(random);
        int x1 = coordinate(random);
        int y1 = coordinate(random);
        if (kind == 0) {
            x1 = x0;  // upright
        } else if (kind == 1) {
            y1 = y0;  // flat
        }
        const int w = width(random);
        SCOPED_TRACE(testing::Message() << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1
                                        << ") width " << w << " at " << scale);
        const int size = static_cast<int>(45 * scale);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
        raster::Painter<std::uint8_t> painter({pixels.data(), size, size, size}, 0, scale, nullptr);
        painter.penLine(x0, y0, x1, y1, w, 1);
        painter.finish();
        const double ax = (x0 + 0.5) * scale;
        const double ay = (y0 + 0.5) * scale;
        const double bx = (x1 + 0.5) * scale;
        const double by = (y1 + 0.5) * scale;
        const double r = std::max(w, 1) * scale / 2;
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                const double dx = bx - ax;
                const double dy = by - ay;
                const double length2 = dx * dx + dy * dy;
                const double t =
                    length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0)
                                : 0.0;
                const double ex = px - (ax + t * dx);
                const double ey = py - (ay + t * dy);
                const bool inside = ex * ex + ey * ey < r * r;
                wrong += inside != (pixels[static_cast<std::size_t>(y) * size + x] == 1) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Glyphs that stamp no text.
class NoGlyphs final : public platform::Glyphs {
  public:
    const platform::TextStamp* stamp(int, double, std::string_view) override { return nullptr; }
};

// Palette indices give the 32-bit image's pixels through their palette,
// maps and a list with a slot outside the colour table alike, at natural size
// and scaled; a list whose colours leave no room for the two extra indices,
// or a text the glyphs cannot stamp, gives none.
TEST(RasterRenderer, RendersIntoPaletteIndicesTheColoursOfTheImage) {
    auto odd = std::make_unique<kvDraw>();
    odd->addColor(10, 20, 30);
    odd->addBox(5, 5, 60, 70, 0);
    odd->addBox(20, 20, 30, 30, 300);       // outside the table: black
    odd->addLine(40, 100, 200, 100, 7, 3);  // a slot never added: black
    odd->addText(100, 200, "42", 0);
    std::vector<std::unique_ptr<kvDraw>> lists;
    lists.push_back(mapOf(42));
    lists.push_back(mapOf(2147483647));
    lists.push_back(std::move(odd));
    for (double scale : {1.0, 2.0, 1.5}) {
        raster::Options options;
        options.scale = scale;
        options.glyphs = &platform::textGlyphs();
        for (const auto& draw : lists) {
            SCOPED_TRACE(testing::Message() << "at " << scale);
            const QImage image = rendered(*draw, scale);
            const auto sheet = raster::renderIndexed(*draw, image.width(), image.height(), options);
            ASSERT_TRUE(sheet.has_value());
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const std::uint8_t index =
                        sheet->indices[static_cast<std::size_t>(y) * image.width() + x];
                    wrong += (sheet->palette.at(index) | 0xFF000000u) != image.pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    raster::Options options;
    options.glyphs = &platform::textGlyphs();
    auto full = std::make_unique<kvDraw>();
    for (int i = 0; i < 255; ++i) {
        full->addColor(i, i, i);
    }
    EXPECT_FALSE(raster::renderIndexed(*full, 500, 680, options).has_value());
    NoGlyphs none;
    options.glyphs = &none;
    EXPECT_FALSE(raster::renderIndexed(*lists[0], 500, 680, options).has_value());
}

}  // namespace
}  // namespace torvane

namespace torvane::platform {
namespace {

// Indices whose palette holds a colour twice and colours no pixel uses give
// the file of the pixels they stand for; an index past the palette is refused.
TEST(PngOfIndices, IsTheFileOfTheirColours) {
    const std::uint32_t palette[] = {0xFF0000u, 0x00FF00u, 0xFF0000u, 0x123456u, 0x0000FFu};
    const int width = 7;
    const int height = 3;
    const std::uint8_t indices[height][width] = {
        {4, 4, 2, 0, 1, 4, 2}, {0, 0, 0, 0, 0, 0, 0}, {1, 2, 4, 1, 1, 0, 4}};
    std::vector<std::uint32_t> pixels;
    for (const auto& row : indices) {
        for (std::uint8_t index : row) {
            pixels.push_back(0xFF000000u | palette[index]);
        }
    }
    const IndexRows rows{&indices[0][0], width, height, width, palette, 5};
    EXPECT_EQ(encodePng(rows), encodePng(PixelRows{pixels.data(), width, height, width}));
    const IndexRows short_{&indices[0][0], width, height, width, palette, 4};
    EXPECT_THROW(encodePng(short_), std::invalid_argument);
}

}  // namespace
}  // namespace torvane::platform
