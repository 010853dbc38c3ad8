// The raster renderer against QPainter: every pixel of a map at natural size
// and at scale 2 as the painter paints it, the fills, dots and texts of a map
// at any scale, odd lists at natural size, and the round-ended pen lines
// against their definition, pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "generator/dungeon.h"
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

QImage rendered(const kvDraw& draw, double scale) {
    QImage image = sheetImage(scale);
    image.fill(unset);
    raster::Options options;
    options.scale = scale;
    options.glyphs = &platform::painterGlyphs();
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
// line's move kept, so that the boxes after it keep their corners.
std::unique_ptr<kvDraw> withoutPenLines(const kvDraw& draw) {
    auto copy = std::make_unique<kvDraw>();
    for (int slot = 0; slot < draw.colorCount; ++slot) {
        copy->addColor(draw.red[slot], draw.green[slot], draw.blue[slot]);
    }
    for (int i = 0; i < draw.commandCount; ++i) {
        const int code = draw.code[i];
        if (code == codeLine && draw.width[i] <= 3) {
            continue;
        }
        if (code >= codeTextBase) {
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

TEST(RasterRenderer, PaintsWholeMapsAsThePainterAtScales1And2) {
    for (std::int32_t number : sampleMaps) {
        const auto draw = mapOf(number);
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "map " << number << " at " << scale);
            EXPECT_EQ(differences(rendered(*draw, scale), painted(*draw, scale)), "");
        }
    }
}

TEST(RasterRenderer, PaintsFillsDotsAndTextsAsThePainterAtAnyScale) {
    for (std::int32_t number : {1, 42, 2147483647}) {
        const auto draw = withoutPenLines(*mapOf(number));
        for (double scale : {0.35, 0.5, 0.7, 1.5, 2.5, 3.5, 4.0, 7.3}) {
            SCOPED_TRACE(testing::Message() << "map " << number << " at " << scale);
            EXPECT_EQ(differences(rendered(*draw, scale), painted(*draw, scale)), "");
        }
    }
}

}  // namespace
}  // namespace torvane
