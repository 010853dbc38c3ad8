// Universal VTT files of many maps, each checked against its own picture:
// every wall lies on ink or on an edge between floor and rock, no portal is
// an open one (the importers read those as windows), and each room number
// stands inside its own room's area and in no other.
//
// The default run takes every eighth map of 1 to 400 and a few numbers drawn
// above 1000001; TORVANE_TABLETOP_SWEEP=all takes every map of 1 to 400 and
// a hundred drawn numbers. The drawn numbers' seed is in each failure.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_encoding.h"
#include "printed_numbers.h"

namespace torvane {
namespace {

constexpr int pixelsPerCell = 20;

bool everything() {
    const char* sweep = std::getenv("TORVANE_TABLETOP_SWEEP");
    return sweep != nullptr && std::strcmp(sweep, "all") == 0;
}

QJsonObject parsed(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

// What a pixel of the embedded picture shows.
enum class Shown { Rock, Floor, Ink };
Shown shownAt(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return Shown::Rock;
    }
    const QRgb c = image.pixel(x, y) & 0xFFFFFF;
    return c == 0xFFFFFF ? Shown::Floor : c == 0 ? Shown::Ink : Shown::Rock;
}

// Whether ink, or floor and rock side by side, lie within two pixels.
bool onInkOrEdge(const QImage& image, double x, double y) {
    bool floor = false;
    bool rock = false;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const Shown s = shownAt(image, static_cast<int>(std::lround(x)) + dx,
                                    static_cast<int>(std::lround(y)) + dy);
            if (s == Shown::Ink) {
                return true;
            }
            floor = floor || s == Shown::Floor;
            rock = rock || s == Shown::Rock;
        }
    }
    return floor && rock;
}

// One line per failure of map `number`, at most a few.
std::vector<std::string> checkMap(std::int32_t number) {
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what) {
        if (failures.size() < 4) {
            failures.push_back("map " + std::to_string(number) + ": " + what);
        }
    };
    const exporting::MadeMap made = exporting::makeMap(number, exporting::exportName(number));
    exporting::ExportOptions options;
    options.map = made.draw.get();
    options.number = number;
    options.pixelsPerCell = pixelsPerCell;
    const QJsonObject vtt = parsed(
        exporting::encodePicture(*made.picture, exporting::PictureFormat::UniversalVtt, options));
    const QImage image =
        QImage::fromData(QByteArray::fromBase64(vtt["image"].toString().toLatin1()), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    if (image.width() != 24 * pixelsPerCell) {
        fail("no picture");
        return failures;
    }
    for (const auto& line : vtt["line_of_sight"].toArray()) {
        const QJsonArray points = line.toArray();
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const double x1 = points[i].toObject()["x"].toDouble() * pixelsPerCell;
            const double y1 = points[i].toObject()["y"].toDouble() * pixelsPerCell;
            const double x2 = points[i + 1].toObject()["x"].toDouble() * pixelsPerCell;
            const double y2 = points[i + 1].toObject()["y"].toDouble() * pixelsPerCell;
            const double length = std::hypot(x2 - x1, y2 - y1);
            for (double d = 0; d <= length; d += 0.5) {
                const double x = x1 + (x2 - x1) * d / std::max(length, 1.0);
                const double y = y1 + (y2 - y1) * d / std::max(length, 1.0);
                if (!onInkOrEdge(image, x, y)) {
                    fail("the wall from (" + std::to_string(x1 / pixelsPerCell) + ", " +
                         std::to_string(y1 / pixelsPerCell) + ") to (" +
                         std::to_string(x2 / pixelsPerCell) + ", " +
                         std::to_string(y2 / pixelsPerCell) + ") has neither ink nor edge at (" +
                         std::to_string(x / pixelsPerCell) + ", " +
                         std::to_string(y / pixelsPerCell) + ")");
                    break;
                }
            }
        }
    }
    for (const auto& portal : vtt["portals"].toArray()) {
        if (portal.toObject()["closed"] != QJsonValue(true)) {
            fail("a portal that is not closed");
        }
    }

    // Each number as printed (a text's position is its top-left corner in
    // sheet units; the digits stand a little right of and below it) inside
    // its own room's area and no other.
    const auto draw = std::make_unique<kvDraw>();
    const auto features = std::make_unique<FeatureList>();
    makeDungeonWithFeatures(number, exporting::exportName(number).c_str(), *draw, *features);
    const model::MapModel model =
        model::buildMapModel(*draw, *features, number, exporting::exportName(number));
    std::vector<QPolygonF> outlines;
    for (const model::Area& area : model.areas) {
        QPolygonF outline;
        for (const model::Point& p : area.outline) {
            outline << QPointF(p.x, p.y);
        }
        outlines.push_back(outline);
    }
    const std::map<int, QPointF> printedAt = test_support::printedNumbers(*draw, *features);
    for (const model::Room& room : model.rooms) {
        const auto at = printedAt.find(room.number);
        if (at == printedAt.end()) {
            fail("room " + std::to_string(room.number) + " is not printed");
            continue;
        }
        for (std::size_t a = 0; a < outlines.size(); ++a) {
            const bool inside = outlines[a].containsPoint(at->second, Qt::OddEvenFill);
            if (inside != (model.areas[a].id == room.area)) {
                fail("the number " + std::to_string(room.number) +
                     (inside ? " stands in area " : " stands outside its area ") +
                     std::to_string(model.areas[a].id));
            }
        }
    }
    return failures;
}

TEST(TabletopSweep, WallsOnInkOrEdgesNoOpenPortalsNumbersInTheirAreas) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= 400; n += everything() ? 1 : 8) {
        numbers.push_back(n);
    }
    const auto seed = static_cast<unsigned>(std::random_device{}());
    std::mt19937 draw(seed);
    std::uniform_int_distribution<std::int32_t> above(1000002, 2147483647);
    for (int i = 0; i < (everything() ? 100 : 6); ++i) {
        numbers.push_back(above(draw));
    }
    for (const std::int32_t number : numbers) {
        for (const std::string& f : checkMap(number)) {
            ADD_FAILURE() << f << " (numbers drawn with seed " << seed << ")";
        }
    }
}

}  // namespace
}  // namespace torvane
