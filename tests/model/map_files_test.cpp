// The map data, the room key and the Universal VTT file of real maps, each
// read back with an independent reader and checked against the map's own
// picture: the walls and doors that the files give must be where the picture
// shows them, and the rooms and exits must agree with the map's numbers.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "picture_checks.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/model_files.h"
#include "pictures/picture_encoding.h"
#include "pictures/sheet_image.h"
#include "printed_numbers.h"

namespace torvane {
namespace {

using test_support::SheetSegment;
using test_support::TabletopGeometry;

// Maps with erased rooms (1, 14, 16, 23), with column-6 and row-8 draws in
// placement (703, 708), with short passages onto a corridor (15, 44), with a
// ring of wall met by a stub (5), and a few others.
const std::int32_t mapNumbers[] = {1, 5, 12, 14, 15, 16, 23, 42, 44, 703, 708, 1000001};

QJsonObject parseStrictly(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// The room numbers printed on the sheet, by the generator's records.
std::set<int> printedNumbers(const kvDraw& draw, const FeatureList& features) {
    std::set<int> numbers;
    for (const auto& [number, at] : test_support::printedNumbers(draw, features)) {
        numbers.insert(number);
    }
    return numbers;
}

class MapFilesTest : public ::testing::TestWithParam<std::int32_t> {
  protected:
    void SetUp() override {
        number_ = GetParam();
        draw_ = std::make_unique<kvDraw>();
        features_ = std::make_unique<FeatureList>();
        makeDungeonWithFeatures(number_, exporting::exportName(number_).c_str(), *draw_,
                                *features_);
        model_ = model::buildMapModel(number_, exporting::exportName(number_));
        const exporting::MadeMap plain = exporting::makeMap(number_, exporting::exportName(number_),
                                                            exporting::LeaveOut{true, true});
        picture_ =
            std::make_unique<test_support::SheetPicture>(exporting::renderSheet(*plain.picture));
    }

    void expectNoFailures(const std::vector<std::string>& failures, const char* what) {
        for (const std::string& f : failures) {
            ADD_FAILURE() << "map " << number_ << ", " << what << ": " << f;
        }
    }

    std::int32_t number_ = 0;
    std::unique_ptr<kvDraw> draw_;
    std::unique_ptr<FeatureList> features_;
    model::MapModel model_;
    std::unique_ptr<test_support::SheetPicture> picture_;
};

SheetSegment segmentOf(const QJsonObject& o) {
    return {test_support::sheetOfCellX(o["x1"].toDouble()),
            test_support::sheetOfCellY(o["y1"].toDouble()),
            test_support::sheetOfCellX(o["x2"].toDouble()),
            test_support::sheetOfCellY(o["y2"].toDouble())};
}

// The walls, doors and pillars of the map data, in sheet units.
TabletopGeometry geometryOf(const QJsonObject& map) {
    TabletopGeometry geometry;
    for (const auto& wall : map["walls"].toArray()) {
        geometry.walls.push_back(segmentOf(wall.toObject()));
    }
    for (const auto& door : map["doors"].toArray()) {
        const QJsonObject d = door.toObject();
        const QString kind = d["kind"].toString();
        EXPECT_TRUE(kind == "door" || kind == "doorway") << kind.toStdString();
        (kind == "door" ? geometry.closedDoors : geometry.openDoors).push_back(segmentOf(d));
    }
    for (const auto& pillar : map["pillars"].toArray()) {
        const double x = test_support::sheetOfCellX(pillar.toObject()["x"].toDouble());
        const double y = test_support::sheetOfCellY(pillar.toObject()["y"].toDouble());
        geometry.objects.push_back({x - 1.5, y - 1.5, x + 1.5, y - 1.5});
        geometry.objects.push_back({x - 1.5, y + 1.5, x + 1.5, y + 1.5});
    }
    return geometry;
}

TEST_P(MapFilesTest, MapDataAgreesWithThePicture) {
    const QJsonObject map = parseStrictly(model::mapJson(model_));
    EXPECT_EQ(map["format"].toString(), "torvane-map");
    EXPECT_EQ(map["version"].toInt(), 3);
    EXPECT_EQ(map["number"].toInt(), number_);
    EXPECT_EQ(map["name"].toString().toStdString(), exporting::exportName(number_));
    EXPECT_EQ(map["cell"].toObject()["map_units"].toInt(), 10);
    EXPECT_EQ(map["cell"].toObject()["feet"].toInt(), 5);

    const TabletopGeometry geometry = geometryOf(map);
    expectNoFailures(test_support::wallsAcrossFloor(*picture_, geometry), "walls");
    expectNoFailures(test_support::uncoveredStrokes(*picture_, geometry), "strokes");
    expectNoFailures(test_support::doorsAgainstLeaves(*picture_, geometry), "doors");
}

// The checks themselves find a model that misses walls, a wall laid across a
// room, and a door left out or left open.
TEST(PictureChecks, FindWhatAModelGetsWrong) {
    const std::int32_t number = 12;
    const auto draw = std::make_unique<kvDraw>();
    makeDungeon(number, "kvDun12", *draw);
    const model::MapModel made = model::buildMapModel(number, "kvDun12");
    const exporting::MadeMap plain =
        exporting::makeMap(number, "kvDun12", exporting::LeaveOut{true, true});
    const test_support::SheetPicture picture(exporting::renderSheet(*plain.picture));

    model::MapModel noRock = made;
    std::erase_if(noRock.walls,
                  [](const model::Wall& w) { return w.kind == model::WallKind::Rock; });
    EXPECT_FALSE(
        test_support::uncoveredStrokes(picture, geometryOf(parseStrictly(model::mapJson(noRock))))
            .empty());

    model::MapModel acrossRoom = made;
    const model::Room& room = made.rooms.front();
    acrossRoom.walls.push_back(model::Wall{
        {room.x, room.y + room.height / 2, room.x + room.width, room.y + room.height / 2},
        model::WallKind::Drawn});
    EXPECT_FALSE(test_support::wallsAcrossFloor(
                     picture, geometryOf(parseStrictly(model::mapJson(acrossRoom))))
                     .empty());

    model::MapModel doorOpen = made;
    for (model::Door& door : doorOpen.doors) {
        door.closed = false;
    }
    EXPECT_FALSE(test_support::doorsAgainstLeaves(
                     picture, geometryOf(parseStrictly(model::mapJson(doorOpen))))
                     .empty());
}

// Map 1 has two corridors side by side with a seam of rock between them, at
// y = 5 cells from x = 21.3 to 22: a wall there stands where the party walks.
TEST(PictureChecks, FindAWallAlongASeamBetweenCorridors) {
    const exporting::MadeMap plain =
        exporting::makeMap(1, "kvDun1", exporting::LeaveOut{true, true});
    const test_support::SheetPicture picture(exporting::renderSheet(*plain.picture));
    TabletopGeometry seam;
    seam.walls.push_back({test_support::sheetOfCellX(21.2), test_support::sheetOfCellY(5),
                          test_support::sheetOfCellX(21.9), test_support::sheetOfCellY(5)});
    EXPECT_FALSE(test_support::wallsAcrossFloor(picture, seam).empty());
    EXPECT_TRUE(test_support::wallsAcrossFloor(picture, TabletopGeometry{}).empty());
}

TEST_P(MapFilesTest, RoomsAreTheNumberedRoomsAndExitsGoBothWays) {
    const QJsonObject map = parseStrictly(model::mapJson(model_));
    std::map<int, QJsonObject> rooms;
    for (const auto& room : map["rooms"].toArray()) {
        const QJsonObject r = room.toObject();
        EXPECT_TRUE(rooms.emplace(r["number"].toInt(), r).second) << "room numbers repeat";
    }
    std::set<int> numbers;
    for (const auto& [n, r] : rooms) {
        numbers.insert(n);
    }
    EXPECT_EQ(numbers, printedNumbers(*draw_, *features_));

    static const QStringList sides{"north", "east", "south", "west"};
    static const QStringList kinds{"door", "doorway", "opening", "pillars"};
    for (const auto& [n, r] : rooms) {
        for (const auto& exit : r["exits"].toArray()) {
            const QJsonObject e = exit.toObject();
            EXPECT_TRUE(sides.contains(e["side"].toString())) << n;
            EXPECT_TRUE(kinds.contains(e["kind"].toString())) << n;
            if (e["to"].isString()) {
                EXPECT_EQ(e["to"].toString(), "corridor");
                continue;
            }
            const int to = e["to"].toInt();
            ASSERT_TRUE(rooms.count(to) == 1) << "room " << n << " leads to no room " << to;
            bool back = false;
            for (const auto& other : rooms[to]["exits"].toArray()) {
                back = back || other.toObject()["to"].toInt() == n;
            }
            EXPECT_TRUE(back) << "map " << number_ << ": room " << n << " leads to room " << to
                              << ", which does not lead back";
        }
    }
}

TEST_P(MapFilesTest, RoomKeyHasEveryRoomInOrderWithExitsBothWays) {
    const QString key = QString::fromStdString(model::roomKey(model_));
    EXPECT_TRUE(key.startsWith("# kvDun" + QString::number(number_) + "\n"))
        << key.left(40).toStdString();
    // Each section: an area's room numbers ("Room 3", "Rooms 5 and 6",
    // "Rooms 1, 2 and 4"), then its exit lines up to the next section.
    auto numbersIn = [](const QString& text) {
        std::vector<int> numbers;
        static const QRegularExpression number("\\d+");
        for (auto it = number.globalMatch(text); it.hasNext();) {
            numbers.push_back(it.next().captured(0).toInt());
        }
        return numbers;
    };
    std::map<int, int> sectionOf;          // room number -> its section
    std::map<int, std::set<int>> leadsTo;  // section -> rooms its exits lead to
    std::vector<int> order;
    int current = 0;
    static const QRegularExpression heading("^## Rooms? ([0-9, and]+)$");
    static const QRegularExpression toRooms(
        "^- (north|east|south|west)[^:]*: .* to rooms? ([0-9, and]+)$");
    for (const QString& line : key.split('\n')) {
        if (const auto m = heading.match(line); m.hasMatch()) {
            ++current;
            for (const int n : numbersIn(m.captured(1))) {
                order.push_back(n);
                sectionOf[n] = current;
            }
            leadsTo[current];
        } else if (const auto e = toRooms.match(line); e.hasMatch()) {
            for (const int n : numbersIn(e.captured(2))) {
                leadsTo[current].insert(n);
            }
        }
    }
    const std::set<int> printed = printedNumbers(*draw_, *features_);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<int>(printed.begin(), printed.end()), sorted) << "every room once";
    // Sections in the order of their least room number.
    std::map<int, int> leastOf;
    for (const auto& [n, section] : sectionOf) {
        leastOf.emplace(section, n);
    }
    int previous = 0;
    for (const auto& [section, least] : leastOf) {
        EXPECT_GT(least, previous) << "map " << number_ << ": section " << section;
        previous = least;
    }
    for (const auto& [section, targets] : leadsTo) {
        for (const int to : targets) {
            ASSERT_EQ(sectionOf.count(to), 1u) << to;
            bool back = false;
            for (const int n : leadsTo[sectionOf[to]]) {
                back = back || sectionOf[n] == section;
            }
            EXPECT_TRUE(back) << "map " << number_ << ": the key leads from section " << section
                              << " to room " << to << " but not back";
        }
    }
}

// A point of the Universal VTT file: both coordinates numbers, finite and
// inside the map's 24 by 32 cells.
QPointF tabletopPoint(const QJsonValue& value) {
    const QJsonObject p = value.toObject();
    EXPECT_TRUE(p["x"].isDouble() && p["y"].isDouble());
    const double x = p["x"].toDouble();
    const double y = p["y"].toDouble();
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= 24 && y >= 0 && y <= 32)
        << x << ", " << y;
    return {x, y};
}

SheetSegment sheetSegment(QPointF a, QPointF b) {
    return {test_support::sheetOfCellX(a.x()), test_support::sheetOfCellY(a.y()),
            test_support::sheetOfCellX(b.x()), test_support::sheetOfCellY(b.y())};
}

// The file as the importers read it: every field they need, of its type.
TabletopGeometry readTabletopFile(const QJsonObject& file, int pixelsPerCell) {
    EXPECT_EQ(file["format"].toDouble(), 0.3);
    const QJsonObject resolution = file["resolution"].toObject();
    EXPECT_EQ(resolution["map_origin"].toObject()["x"].toDouble(-1), 0);
    EXPECT_EQ(resolution["map_origin"].toObject()["y"].toDouble(-1), 0);
    EXPECT_EQ(resolution["map_size"].toObject()["x"].toInt(), 24);
    EXPECT_EQ(resolution["map_size"].toObject()["y"].toInt(), 32);
    EXPECT_EQ(resolution["pixels_per_grid"].toInt(), pixelsPerCell);
    EXPECT_TRUE(file["lights"].isArray() && file["lights"].toArray().isEmpty());
    const QJsonObject environment = file["environment"].toObject();
    EXPECT_EQ(environment["baked_lighting"], QJsonValue(true));
    EXPECT_EQ(environment["ambient_light"].toString(), "ffffffff");
    EXPECT_TRUE(file["image"].isString());
    EXPECT_FALSE(file["image"].toString().startsWith("data:"));

    TabletopGeometry geometry;
    EXPECT_TRUE(file["line_of_sight"].isArray());
    // Polylines of two points or more; no piece of zero length, and no
    // stretch of wall given twice (as an importer makes a wall of each piece).
    std::set<std::tuple<int, int, bool>> units;  // tenths of a cell, and the axis
    for (const auto& line : file["line_of_sight"].toArray()) {
        const QJsonArray points = line.toArray();
        EXPECT_GE(points.size(), 2) << "a wall has two points at least";
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const QPointF a = tabletopPoint(points[i]);
            const QPointF b = tabletopPoint(points[i + 1]);
            EXPECT_NE(a, b) << "a piece of zero length at " << a.x() << ", " << a.y();
            geometry.walls.push_back(sheetSegment(a, b));
            const bool vertical = a.x() == b.x();
            EXPECT_TRUE(vertical || a.y() == b.y());
            const int across = static_cast<int>(std::lround(10 * (vertical ? a.x() : a.y())));
            const int from = static_cast<int>(
                std::lround(10 * std::min(vertical ? a.y() : a.x(), vertical ? b.y() : b.x())));
            const int to = static_cast<int>(
                std::lround(10 * std::max(vertical ? a.y() : a.x(), vertical ? b.y() : b.x())));
            for (int t = from; t < to; ++t) {
                EXPECT_TRUE(units.insert({across, t, vertical}).second)
                    << "a stretch of wall given twice at " << across << ", " << t;
            }
        }
    }
    // Foundry's importer joins a line's last point to every other line's
    // first point with a wall of its own: of no length where they coincide.
    std::map<std::pair<double, double>, int> starts;
    const QJsonArray lines = file["line_of_sight"].toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF first = tabletopPoint(lines[i].toArray().first());
        starts[{first.x(), first.y()}] = static_cast<int>(i);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF last = tabletopPoint(lines[i].toArray().last());
        const auto found = starts.find({last.x(), last.y()});
        EXPECT_TRUE(found == starts.end() || found->second == i)
            << "a line ends where another begins, at " << last.x() << ", " << last.y();
    }
    EXPECT_TRUE(file["objects_line_of_sight"].isArray());
    for (const auto& object : file["objects_line_of_sight"].toArray()) {
        const QJsonArray points = object.toArray();
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            geometry.objects.push_back(
                sheetSegment(tabletopPoint(points[i]), tabletopPoint(points[i + 1])));
        }
    }
    EXPECT_TRUE(file["portals"].isArray());
    for (const auto& portal : file["portals"].toArray()) {
        const QJsonObject p = portal.toObject();
        const QJsonArray bounds = p["bounds"].toArray();
        EXPECT_EQ(bounds.size(), 2);
        EXPECT_TRUE(p["rotation"].isDouble() && std::isfinite(p["rotation"].toDouble()));
        EXPECT_TRUE(p["closed"].isBool());
        EXPECT_EQ(p["freestanding"], QJsonValue(false));
        if (bounds.size() != 2) {
            continue;
        }
        const QPointF a = tabletopPoint(bounds[0]);
        const QPointF b = tabletopPoint(bounds[1]);
        const QPointF middle = tabletopPoint(p["position"]);
        EXPECT_NEAR(middle.x(), (a.x() + b.x()) / 2, 1e-6);
        EXPECT_NEAR(middle.y(), (a.y() + b.y()) / 2, 1e-6);
        (p["closed"].toBool() ? geometry.closedDoors : geometry.openDoors)
            .push_back(sheetSegment(a, b));
    }
    return geometry;
}

QImage embeddedImage(const QJsonObject& file) {
    const QByteArray png = QByteArray::fromBase64(file["image"].toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_FALSE(png.isEmpty());
    return QImage::fromData(png, "PNG");
}

TEST_P(MapFilesTest, UniversalVttAgreesWithThePicture) {
    const exporting::MadeMap made = exporting::makeMap(number_, exporting::exportName(number_));
    exporting::ExportOptions options;
    options.map = made.draw.get();
    options.number = number_;
    options.pixelsPerCell = 20;
    const QByteArray file =
        exporting::encodePicture(*made.picture, exporting::PictureFormat::UniversalVtt, options);
    const QJsonObject vtt = parseStrictly(file.toStdString());
    const TabletopGeometry geometry = readTabletopFile(vtt, 20);
    EXPECT_TRUE(geometry.openDoors.empty()) << "a doorway is a gap, never a portal";
    EXPECT_FALSE(geometry.closedDoors.empty());
    EXPECT_EQ(embeddedImage(vtt).size(), QSize(480, 640));
    expectNoFailures(test_support::wallsAcrossFloor(*picture_, geometry), "walls");
    expectNoFailures(test_support::uncoveredStrokes(*picture_, geometry), "strokes");
    expectNoFailures(test_support::doorsAgainstLeaves(*picture_, geometry), "doors");
}

// The embedded image holds exactly the map's cells of the PNG image at the
// same pixels per cell, the players' copy included.
TEST(UniversalVttImage, IsTheMapsCellsOfThePngImage) {
    const struct {
        std::int32_t number;
        int pixelsPerCell;
        exporting::LeaveOut leaveOut;
    } rows[] = {{42, 100, {}}, {703, 70, {true, true}}, {1, 10, {true, false}}, {12, 33, {}}};
    for (const auto& row : rows) {
        const exporting::MadeMap made =
            exporting::makeMap(row.number, exporting::exportName(row.number), row.leaveOut);
        exporting::ExportOptions options;
        options.map = made.draw.get();
        options.number = row.number;
        options.pixelsPerCell = row.pixelsPerCell;
        const QJsonObject vtt = parseStrictly(
            exporting::encodePicture(*made.picture, exporting::PictureFormat::Uvtt, options)
                .toStdString());
        const QImage image = embeddedImage(vtt).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(24 * row.pixelsPerCell, 32 * row.pixelsPerCell));
        exporting::ExportOptions png;
        png.scale = row.pixelsPerCell / 20.0;
        const QImage sheet =
            QImage::fromData(
                exporting::encodePicture(*made.picture, exporting::PictureFormat::Png, png), "PNG")
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image, sheet.copy(row.pixelsPerCell / 2, row.pixelsPerCell, image.width(),
                                    image.height()))
            << "map " << row.number << " at " << row.pixelsPerCell;
    }
}

TEST(UniversalVttImage, PixelsPerCellOutOfRangeOrNoMapAreRefused) {
    const exporting::MadeMap made = exporting::makeMap(1, "kvDun1");
    exporting::ExportOptions options;
    options.number = 1;
    EXPECT_THROW(
        exporting::encodePicture(*made.picture, exporting::PictureFormat::RoomKey, options),
        std::invalid_argument);
    options.map = made.draw.get();
    for (const int px : {9, 401, 0, -100}) {
        options.pixelsPerCell = px;
        EXPECT_THROW(exporting::encodePicture(*made.picture, exporting::PictureFormat::UniversalVtt,
                                              options),
                     std::invalid_argument)
            << px;
    }
}

// A players' copy has no room numbers and no grid dots in its picture; its
// tabletop file has the game master's walls, doors and pillars all the same.
TEST_P(MapFilesTest, APlayersCopyHasTheSameWallsAndDoors) {
    auto fileOf = [&](exporting::LeaveOut leaveOut) {
        const exporting::MadeMap made =
            exporting::makeMap(number_, exporting::exportName(number_), leaveOut);
        exporting::ExportOptions options;
        options.map = made.draw.get();
        options.number = number_;
        options.pixelsPerCell = 20;
        QJsonObject file = parseStrictly(
            exporting::encodePicture(*made.picture, exporting::PictureFormat::UniversalVtt, options)
                .toStdString());
        file.remove("image");
        return file;
    };
    EXPECT_EQ(fileOf(exporting::LeaveOut{true, true}), fileOf(exporting::LeaveOut{}));
}

// Each area's outline holds its squares, cells of the rooms' floor that no
// other area holds; each number stands in its own room's area and in no
// other, and the corridor networks split the corridor cells between them,
// outside every area, and reach the rooms whose exits name them.
TEST_P(MapFilesTest, AreasAndCorridorNetworksHoldTogether) {
    const QJsonObject map = parseStrictly(model::mapJson(model_));
    std::set<std::pair<int, int>> boxes;  // the cells of every room's box
    for (const auto& value : map["rooms"].toArray()) {
        const QJsonObject r = value.toObject();
        for (int y = r["y"].toInt(); y < r["y"].toInt() + r["height"].toInt(); ++y) {
            for (int x = r["x"].toInt(); x < r["x"].toInt() + r["width"].toInt(); ++x) {
                boxes.insert({x, y});
            }
        }
    }
    std::map<int, QPolygonF> outlines;
    std::map<int, std::set<std::pair<int, int>>> cellsOf;  // area -> the cells in its outline
    std::map<std::pair<int, int>, int> areaAt;
    for (const auto& value : map["areas"].toArray()) {
        const QJsonObject a = value.toObject();
        const int id = a["id"].toInt();
        QPolygonF outline;
        for (const auto& p : a["outline"].toArray()) {
            outline << QPointF(p.toObject()["x"].toDouble(), p.toObject()["y"].toDouble());
        }
        EXPECT_GE(outline.size(), 4);
        outlines[id] = outline;
        for (int y = 0; y < model::gridRows; ++y) {
            for (int x = 0; x < model::gridColumns; ++x) {
                if (outline.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) {
                    cellsOf[id].insert({x, y});
                    EXPECT_TRUE(areaAt.emplace(std::pair(x, y), id).second)
                        << "map " << number_ << ": cell " << x << ", " << y << " in two areas";
                    EXPECT_EQ(boxes.count({x, y}), 1u)
                        << "map " << number_ << ": cell " << x << ", " << y << " in no room";
                }
            }
        }
        EXPECT_EQ(static_cast<int>(cellsOf[id].size()), a["squares"].toInt())
            << "map " << number_ << ", area " << id;
    }
    std::map<std::string, std::set<int>> named;  // network -> rooms naming it
    for (const auto& value : map["rooms"].toArray()) {
        const QJsonObject r = value.toObject();
        ASSERT_EQ(outlines.count(r["area"].toInt()), 1u) << "room " << r["number"].toInt();
        for (const auto& exit : r["exits"].toArray()) {
            if (exit.toObject().contains("corridor")) {
                named[exit.toObject()["corridor"].toString().toStdString()].insert(
                    r["number"].toInt());
            }
        }
    }
    // The numbers as printed, in cells.
    std::map<int, QPointF> printedAt;
    for (const auto& [number, at] : test_support::printedNumbers(*draw_, *features_)) {
        printedAt[number] = at / model::cellUnits;
    }
    for (const auto& value : map["rooms"].toArray()) {
        const QJsonObject r = value.toObject();
        const int number = r["number"].toInt();
        ASSERT_EQ(printedAt.count(number), 1u) << number;
        for (const auto& [area, outline] : outlines) {
            EXPECT_EQ(outline.containsPoint(printedAt[number], Qt::OddEvenFill),
                      area == r["area"].toInt())
                << "map " << number_ << ": number " << number << " and area " << area;
        }
    }
    std::set<std::pair<int, int>> corridorCells;
    // Floor in a room's box is an area's or a corridor's: a piece that walls
    // cut off from every numbered room is still floor the party can stand on.
    auto expectEveryBoxFloorCellPlaced = [&] {
        for (const auto& [x, y] : boxes) {
            const bool floor =
                picture_->at(static_cast<int>(test_support::sheetOfCellX(x + 0.5)),
                             static_cast<int>(test_support::sheetOfCellY(y + 0.5))) ==
                test_support::Shown::Floor;
            EXPECT_TRUE(!floor || areaAt.count({x, y}) == 1 || corridorCells.count({x, y}) == 1)
                << "map " << number_ << ": floor at " << x << ", " << y
                << " in a room's box is in no area and no corridor";
        }
    };
    for (const auto& value : map["corridors"].toArray()) {
        const QJsonObject n = value.toObject();
        std::set<int> rooms;
        for (const auto& room : n["rooms"].toArray()) {
            rooms.insert(room.toInt());
        }
        EXPECT_EQ(rooms, named[n["name"].toString().toStdString()])
            << "map " << number_ << ", corridor " << n["name"].toString().toStdString();
        for (const auto& cell : n["cells"].toArray()) {
            const std::pair<int, int> c{cell.toObject()["x"].toInt(), cell.toObject()["y"].toInt()};
            EXPECT_TRUE(corridorCells.insert(c).second) << "a cell in two networks";
            EXPECT_EQ(areaAt.count(c), 0u) << "a corridor cell in an area";
        }
    }
    expectEveryBoxFloorCellPlaced();
}

// Every door and opening the picture shows is given once: as an exit (of the
// rooms on its two sides), or, with the same floor on both sides, as a door
// or opening of that area (or a door of that corridor network), whose floor
// the map data's outline and cells show on both sides of its middle. Maps 15
// and 44 have a short passage onto a corridor.
TEST_P(MapFilesTest, EveryDoorAndOpeningIsAnExitOrOfTheFloorAroundIt) {
    const QJsonObject map = parseStrictly(model::mapJson(model_));
    // Doors first, then openings, numbered as an exit's `passes` counts them.
    std::vector<QJsonObject> gaps;
    for (const char* list : {"doors", "openings"}) {
        for (const auto& value : map[list].toArray()) {
            gaps.push_back(value.toObject());
        }
    }
    const auto doorCount = static_cast<std::size_t>(map["doors"].toArray().size());
    ASSERT_EQ(gaps.size(), model_.doors.size() + model_.openings.size());
    std::vector<int> given(gaps.size(), 0);
    for (const model::Room& room : model_.rooms) {
        for (const model::Exit& e : room.exits) {
            if (e.passes >= 1 && static_cast<std::size_t>(e.passes) <= given.size()) {
                given[static_cast<std::size_t>(e.passes - 1)] = 1;
            }
        }
    }
    // The points half a cell to either side of a gap's middle.
    auto sides = [&](std::size_t g) {
        const QJsonObject& o = gaps[g];
        const double x = (o["x1"].toDouble() + o["x2"].toDouble()) / 2;
        const double y = (o["y1"].toDouble() + o["y2"].toDouble()) / 2;
        const bool upright = o["x1"].toDouble() == o["x2"].toDouble();
        return std::pair(QPointF(upright ? x - 0.5 : x, upright ? y : y - 0.5),
                         QPointF(upright ? x + 0.5 : x, upright ? y : y + 0.5));
    };
    auto take = [&](const QJsonObject& holder, const char* list, std::size_t offset, auto holds,
                    const std::string& what) {
        for (const auto& value : holder[list].toArray()) {
            const std::size_t g = offset + static_cast<std::size_t>(value.toInt());
            ASSERT_TRUE(value.toInt() >= 0 && g < (offset == 0 ? doorCount : gaps.size())) << what;
            EXPECT_EQ(given[g]++, 0) << "map " << number_ << ": " << list << " " << value.toInt()
                                     << " given twice, the second time by " << what;
            const auto [before, after] = sides(g);
            EXPECT_TRUE(holds(before) && holds(after))
                << "map " << number_ << ": " << list << " " << value.toInt() << " of " << what;
        }
    };
    std::vector<QPolygonF> outlines;
    for (const auto& value : map["areas"].toArray()) {
        const QJsonObject a = value.toObject();
        QPolygonF outline;
        for (const auto& p : a["outline"].toArray()) {
            outline << QPointF(p.toObject()["x"].toDouble(), p.toObject()["y"].toDouble());
        }
        outlines.push_back(outline);
        const auto inside = [&](QPointF p) { return outline.containsPoint(p, Qt::OddEvenFill); };
        const std::string what = "area " + std::to_string(a["id"].toInt());
        take(a, "doors", 0, inside, what);
        take(a, "openings", doorCount, inside, what);
    }
    std::set<std::pair<int, int>> corridorCells;
    for (const auto& value : map["corridors"].toArray()) {
        const QJsonObject n = value.toObject();
        std::set<std::pair<int, int>> cells;
        for (const auto& cell : n["cells"].toArray()) {
            cells.insert({cell.toObject()["x"].toInt(), cell.toObject()["y"].toInt()});
        }
        corridorCells.insert(cells.begin(), cells.end());
        take(
            n, "doors", 0,
            [&](QPointF p) {
                return cells.count({static_cast<int>(std::floor(p.x())),
                                    static_cast<int>(std::floor(p.y()))}) == 1;
            },
            "corridor " + n["name"].toString().toStdString());
    }
    // A short passage onto a corridor is one exit, through its mouth at the
    // room; its far mouth opens from the passage's cell (floor of no area
    // and no corridor) onto a corridor cell.
    const auto cellOf = [](QPointF p) {
        return std::pair(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    };
    const auto inNoArea = [&](QPointF p) {
        return std::none_of(outlines.begin(), outlines.end(), [&](const QPolygonF& outline) {
            return outline.containsPoint(p, Qt::OddEvenFill);
        });
    };
    for (std::size_t g = doorCount; g < given.size(); ++g) {
        const auto [before, after] = sides(g);
        const bool beforeOnCorridor = corridorCells.count(cellOf(before)) == 1;
        const bool afterOnCorridor = corridorCells.count(cellOf(after)) == 1;
        if (given[g] == 0 && beforeOnCorridor != afterOnCorridor && inNoArea(before) &&
            inNoArea(after)) {
            given[g] = 1;
        }
    }
    for (std::size_t g = 0; g < given.size(); ++g) {
        EXPECT_EQ(given[g], 1) << "map " << number_ << ": "
                               << (g < doorCount ? "door " : "opening ")
                               << (g < doorCount ? g : g - doorCount) << " given nowhere";
    }
}

// Areas as the picture shows them: rooms whose floors meet with no wall,
// door, doorway or opening between them form one, and rooms whose boxes
// overlap but whose walls part them on the picture do not.
struct AreaCase {
    const char* name;
    std::int32_t number;
    std::vector<int> rooms;  // one area's rooms
    int squares;
    bool rectangular;
};
void PrintTo(const AreaCase& c, std::ostream* out) {
    *out << c.name;
}
const AreaCase areaCases[] = {
    // Room 27 lies inside room 26 and its north wall cuts off 26's top row;
    // no way leads from that row into the rooms' floor, so the area is 27's
    // box, where both numbers stand.
    {"map12_rooms26and27", 12, {26, 27}, 12, true},
    // Room 32's top two rows lie inside room 33's walls and were drawn as
    // 33's floor; a door leads from them into 33: they are 33's.
    {"map12_room33", 12, {33}, 12, true},
    {"map12_room32", 12, {32}, 2, true},
    // Rooms 1 and 2 overlap by a column, with a door in each of their walls
    // across it; the column between the doors is room 2's floor, drawn last.
    {"map12_room1", 12, {1}, 4, true},
    {"map12_room2", 12, {2}, 4, true},
    // The wall between room 10 and rooms 13 and 14 is open beside its
    // pillars: one hall.
    {"map12_rooms10to14", 12, {10, 13, 14}, 28, true},
    // Three overlapping rooms, each walled off from the others: room 6 keeps
    // the two cells its number stands in, its top row lies apart from them.
    {"map5_room5", 5, {5}, 3, false},
    {"map5_room6", 5, {6}, 2, true},
    {"map5_room7", 5, {7}, 9, true},
};

class MapAreasTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(MapAreasTest, RoomsThatShareFloorOnThePictureFormOneArea) {
    const AreaCase& c = GetParam();
    const model::MapModel model = model::buildMapModel(c.number, exporting::exportName(c.number));
    const model::Room* room = model::roomByNumber(model, c.rooms.front());
    ASSERT_NE(room, nullptr);
    const model::Area* area = model::areaById(model, room->area);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->rooms, c.rooms);
    EXPECT_EQ(area->squares, c.squares);
    EXPECT_EQ(area->rectangular, c.rectangular);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapAreasTest, ::testing::ValuesIn(areaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exits as the floor beside them shows them: an exit is listed on the area
// whose floor it opens from, and leads to what lies on its other side, not
// to whatever room's box holds the cells there.
struct ExitCase {
    const char* name;
    std::int32_t number;
    int room;
    model::Side side;
    double at;
    int to;  // a room, or model::corridorExit
    bool listed;
};
void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}
const ExitCase exitCases[] = {
    // Room 26's north door opens from the row that room 27's north wall cuts
    // off: the party in rooms 26 and 27 cannot reach it.
    {"map12_room26_north_door", 12, 26, model::Side::North, 21.5, model::corridorExit, false},
    {"map12_room25_into_the_cut_off_row", 12, 25, model::Side::East, 16.75, 26, false},
    {"map12_room25_onto_the_cut_off_row", 12, 25, model::Side::East, 16.6, model::corridorExit,
     true},
    {"map12_room25_door_to_rooms26and27", 12, 25, model::Side::East, 17.5, 26, true},
    {"map12_room25_door_not_twice", 12, 25, model::Side::East, 17.5, 27, false},
    // Room 32's east doorway opens from room 33's floor, inside 32's box.
    {"map12_room33_east_doorway", 12, 33, model::Side::East, 25.5, model::corridorExit, true},
    {"map12_room32_east_doorway", 12, 32, model::Side::East, 25.5, model::corridorExit, false},
    // Room 16's south door leads into the column of room 24's floor between
    // rooms 24 and 23, not into room 23.
    {"map12_room16_south_to_24", 12, 16, model::Side::South, 14.5, 24, true},
    {"map12_room16_south_to_23", 12, 16, model::Side::South, 14.5, 23, false},
    // Room 16's north wall is room 17's floor on both sides: the door in it
    // is inside room 17; 16's own north door is the one a row lower.
    {"map12_room16_door_inside_17", 12, 16, model::Side::North, 15.5, 17, false},
    {"map12_room16_north_door", 12, 16, model::Side::North, 14.5, 17, true},
    // The opening between rooms 19 and 17 is one exit into one floor.
    {"map12_room19_west_opening", 12, 19, model::Side::West, 13.5, 17, true},
    {"map12_room19_west_opening_to_16", 12, 19, model::Side::West, 14.4, 16, false},
};

// Whether the case's room of its map lists the exit: its side, its place
// along the wall and where it leads.
void expectExitListed(const ExitCase& c) {
    const model::MapModel model = model::buildMapModel(c.number, exporting::exportName(c.number));
    const model::Room* room = model::roomByNumber(model, c.room);
    ASSERT_NE(room, nullptr);
    const bool listed = std::any_of(room->exits.begin(), room->exits.end(), [&](const auto& e) {
        return e.side == c.side && std::abs(e.at - c.at * model::cellUnits) < 0.01 && e.to == c.to;
    });
    EXPECT_EQ(listed, c.listed);
}

class MapExitsTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(MapExitsTest, AnExitOpensFromTheFloorBesideIt) {
    expectExitListed(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Maps, MapExitsTest, ::testing::ValuesIn(exitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A short passage leads to what its far mouth opens onto on the picture: the
// area whose floor lies there, or the corridor there, not to whichever room's
// wall its end touches.
const ExitCase passageCases[] = {
    // Room 29 overlaps room 28's box; the passage from 29's east wall ends
    // in room 30's floor.
    {"map7_room29_east_to_30", 7, 29, model::Side::East, 20.5, 30, true},
    {"map7_room30_west_to_29", 7, 30, model::Side::West, 20.5, 29, true},
    {"map7_room28_east_to_30", 7, 28, model::Side::East, 20.5, 30, false},
    {"map7_room28_west_to_29", 7, 28, model::Side::West, 20.5, 29, false},
    // Rooms 7 and 8 overlap by a column; the passage north and south of it
    // opens from room 8's floor there, drawn last.
    {"map6_room8_south_to_11", 6, 8, model::Side::South, 1.5, 11, true},
    {"map6_room11_north_to_8", 6, 11, model::Side::North, 1.5, 8, true},
    {"map6_room7_south_to_11", 6, 7, model::Side::South, 1.5, 11, false},
    {"map6_room11_north_to_7", 6, 11, model::Side::North, 1.5, 7, false},
    // Room 4's top row, behind its own north wall, is corridor floor: the
    // passage from room 3 opens onto it.
    {"map15_room3_east_onto_corridor", 15, 3, model::Side::East, 0.5, model::corridorExit, true},
    {"map15_room3_east_to_4", 15, 3, model::Side::East, 0.5, 4, false},
    // Rooms 27 and 28 have one box and one floor: the passage south of it
    // leads to room 33 and to neither of them.
    {"map3_room27_south_to_33", 3, 27, model::Side::South, 12.5, 33, true},
    {"map3_room27_south_to_28", 3, 27, model::Side::South, 12.5, 28, false},
    {"map3_room28_north_to_27", 3, 28, model::Side::North, 12.5, 27, false},
};

class PassageExitsTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(PassageExitsTest, LeadsToTheFloorAtItsFarEnd) {
    expectExitListed(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Maps, PassageExitsTest, ::testing::ValuesIn(passageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The key gives the floor a game master sees on the picture: an area's
// squares and extent, not the rooms' drawn boxes.
TEST(RoomKeyOfAMap, GivesTheFloorThatShows) {
    const struct {
        std::int32_t number;
        const char* heading;
        const char* size;
    } rows[] = {
        // Room 16's box is 3 by 2; room 17's walls take its top row.
        {12, "Room 16", "3 by 1 squares (15 by 5 feet)."},
        // Room 6's box is 4 by 4; rooms 2 and 7 cut squares off it.
        {12, "Room 6", "12 squares, irregular: 4 by 4 squares at its widest (20 by 20 feet)."},
        // Room 26's box is 4 by 4, room 27's 4 by 3 inside it, whose north
        // wall parts 26's top row from the floor both numbers stand on.
        {12, "Rooms 26 and 27",
         "One room, 12 squares, rectangular: 4 by 3 squares (20 by 15 feet)."},
        {12, "Rooms 10, 13 and 14",
         "One room, 28 squares, rectangular: 4 by 7 squares (20 by 35 feet)."},
    };
    for (const auto& row : rows) {
        const std::string key =
            model::roomKey(model::buildMapModel(row.number, exporting::exportName(row.number)));
        EXPECT_NE(key.find(std::string("\n## ") + row.heading + "\n\n" + row.size + "\n"),
                  std::string::npos)
            << "map " << row.number << ", " << row.heading;
    }
}

// The lines of the key of the map `number` under `heading`, up to the next
// heading; empty when there is no such heading.
std::string keySection(std::int32_t number, const std::string& heading) {
    const std::string key =
        model::roomKey(model::buildMapModel(number, exporting::exportName(number)));
    const std::size_t start = key.find("\n## " + heading + "\n");
    return start == std::string::npos ? std::string()
                                      : key.substr(start, key.find("\n## ", start + 1) - start);
}

// The key gives an exit's place along the wall it lies in as the floor shows
// it, the straight edge of the area's outline, not along the side of the
// room's drawn box.
TEST(RoomKeyOfAMap, PlacesAnExitAlongTheWallThatShows) {
    const struct {
        std::int32_t number;
        const char* heading;
        const char* exit;
    } rows[] = {
        // Room 21 takes the south-east corner of room 20's box: the door to
        // it is in the west wall of room 21, 0.5 squares below its top; room
        // 20's own east wall ends above it.
        {12, "Room 20", "- east, 0.5 squares from the north end: door to room 21"},
        // Room 19's wall cuts off the west column of room 18's box.
        {12, "Room 18", "- north, 0.9 squares from the west end: opening to room 12"},
        // Room 27's north wall cuts off the top row of room 26's box.
        {12, "Rooms 26 and 27",
         "- west wall of room 26, 0.5 squares from the north end: door "
         "to room 25"},
        // One hall of three boxes: the east wall is the hall's.
        {12, "Rooms 10, 13 and 14",
         "- east wall of room 13, 5.1 squares from the north end: opening to room 15"},
        // An L: the door is in the east wall of its foot.
        {1, "Room 17", "- east, 0.5 squares from the north end: door to room 18"},
    };
    for (const auto& row : rows) {
        const std::string section = keySection(row.number, row.heading);
        EXPECT_NE(section.find(std::string("\n") + row.exit + "\n"), std::string::npos)
            << "map " << row.number << ", " << row.heading << ":" << section;
    }
}

// A door with the same floor on both sides is no exit, but the picture shows
// it: the key gives it once, in the section of the area it stands in, or
// under the corridor it crosses.
TEST(RoomKeyOfAMap, GivesTheDoorsInsideAnAreaAndAcrossACorridor) {
    const struct {
        std::int32_t number;
        const char* heading;
        const char* line;
    } rows[] = {
        // Room 13's west wall stands inside the hall, with a door in it.
        {12, "Rooms 10, 13 and 14",
         "- inside, 1 square from the west end and 4.5 squares from the north end: door between "
         "rooms 13 and 14"},
        // The wall between room 10 and room 13 is open beside its pillars.
        {12, "Rooms 10, 13 and 14",
         "- inside, 2.5 squares from the west end and 4 squares from the north end: opening with "
         "pillars between rooms 10 and 13"},
        // Room 16's north wall lies in room 17's floor.
        {12, "Room 17",
         "- inside, 2.5 squares from the west end and 2 squares from the north end: door within "
         "the room"},
        // Room 26's north door, between the row that room 27's wall cuts off
        // and the corridor beyond.
        {12, "Corridors",
         "- Corridor C: A door across it 21.5 squares from the map's west edge and 16 squares "
         "from its north edge."},
        {1, "Corridors",
         "- Corridor A: An open doorway across it 9.5 squares from the map's west edge and 22 "
         "squares from its north edge."},
    };
    for (const auto& row : rows) {
        const std::string section = keySection(row.number, row.heading);
        EXPECT_NE(section.find(std::string("\n") + row.line + "\n"), std::string::npos)
            << "map " << row.number << ", " << row.heading << ":" << section;
    }
}

// A door whose leaf and gap a later room's thick wall covers whole shows as
// wall on the picture: the model has a drawn wall over the gap and no door
// there.
TEST(OverdrawnDoor, IsAWallAsThePictureShows) {
    const struct {
        std::int32_t number;
        model::Segment gap;  // the door's gap as the generator recorded it
    } rows[] = {{2, {120, 203, 120, 207}}, {8, {120, 23, 120, 27}}, {14, {80, 243, 80, 247}}};
    for (const auto& row : rows) {
        const model::MapModel model =
            model::buildMapModel(row.number, exporting::exportName(row.number));
        EXPECT_TRUE(std::none_of(model.doors.begin(), model.doors.end(),
                                 [&](const model::Door& d) { return d.gap == row.gap; }))
            << "map " << row.number;
        EXPECT_TRUE(std::any_of(model.walls.begin(), model.walls.end(),
                                [&](const model::Wall& w) {
                                    return w.kind == model::WallKind::Drawn &&
                                           w.line.x1 == row.gap.x1 && w.line.x2 == row.gap.x2 &&
                                           w.line.y1 <= row.gap.y1 && w.line.y2 >= row.gap.y2;
                                }))
            << "map " << row.number;
    }
}

// Floor of a room's box that walls cut off from every numbered room is
// corridor floor: the network it hangs together with, and the rooms that
// network reaches.
struct CutOffCase {
    const char* name;
    std::int32_t number;
    model::Cell cell;
    std::size_t cells;       // of its network
    std::vector<int> rooms;  // the network reaches
};
void PrintTo(const CutOffCase& c, std::ostream* out) {
    *out << c.name;
}
const CutOffCase cutOffCases[] = {
    // Room 26's top row, behind room 27's north wall: the corridor through
    // 26's north door, which room 25 opens onto.
    {"map12_room26_top_row", 12, {21, 16}, 14, {8, 12, 18, 25}},
    // Pockets walled in on every side, with no door: floor nobody reaches.
    {"map5_pocket_of_room6", 5, {18, 0}, 2, {}},
    {"map5_pocket_of_room25", 5, {11, 23}, 1, {}},
};

class CutOffFloorTest : public ::testing::TestWithParam<CutOffCase> {};

TEST_P(CutOffFloorTest, IsCorridorFloor) {
    const CutOffCase& c = GetParam();
    const model::MapModel model = model::buildMapModel(c.number, exporting::exportName(c.number));
    const auto network =
        std::find_if(model.corridors.begin(), model.corridors.end(), [&](const auto& n) {
            return std::find(n.cells.begin(), n.cells.end(), c.cell) != n.cells.end();
        });
    ASSERT_NE(network, model.corridors.end());
    EXPECT_EQ(network->cells.size(), c.cells);
    EXPECT_EQ(network->rooms, c.rooms);
}

INSTANTIATE_TEST_SUITE_P(Maps, CutOffFloorTest, ::testing::ValuesIn(cutOffCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Maps, MapFilesTest, ::testing::ValuesIn(mapNumbers),
                         [](const auto& info) { return "map" + std::to_string(info.param); });

}  // namespace
}  // namespace torvane
