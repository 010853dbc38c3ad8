// The formats beyond the original two, from the same picture: PNG equal to the
// bitmap at natural size, pictures played again at any scale, SVG elements
// counted against the drawing list, PDF pages read back with poppler, and the
// players' copy, which leaves out room numbers or grid dots and nothing else.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/raster.h"
#include "generator/dungeon.h"
#include "model/map_model.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/model_file_bytes.h"
#include "pictures/model_files.h"
#include "pictures/picture_files.h"
#include "pictures/sheet_image.h"

namespace torvane::exporting {
namespace {

// A handful of maps: the first, neighbours, one of 36 texts and a large number.
const std::int32_t someNumbers[] = {1, 2, 42, 777, 1000001};

QImage decoded(const QByteArray& bytes, const char* format) {
    return QImage::fromData(bytes, format).convertToFormat(QImage::Format_RGB32);
}

// A map's list with the records made with it, as makeMap makes a players'
// copy from.
struct RecordedMap {
    std::unique_ptr<kvDraw> draw = std::make_unique<kvDraw>();
    std::unique_ptr<FeatureList> features = std::make_unique<FeatureList>();
};
RecordedMap recordedMap(std::int32_t number) {
    RecordedMap map;
    makeDungeonWithFeatures(number, exportName(number).c_str(), *map.draw, *map.features);
    return map;
}

platform::Picture pictureOf(const kvDraw& draw, const std::string& name) {
    platform::Picture picture;
    picture.description = name;
    platform::RecordingCanvas canvas(picture);
    draw.render(canvas);
    return picture;
}

TEST(Png, AtScale1EqualsTheBitmapPixelForPixel) {
    for (std::int32_t number : someNumbers) {
        SCOPED_TRACE(number);
        const MadeMap map = makeMap(number, exportName(number));
        const QByteArray png = encodePicture(*map.picture, PictureFormat::Png);
        ASSERT_TRUE(png.startsWith("\x89PNG"));
        const QImage fromPng = decoded(png, "PNG");
        const QImage fromBmp = decoded(encodePicture(*map.picture, PictureFormat::Bitmap), "BMP");
        ASSERT_EQ(fromPng.size(), QSize(500, 680));
        EXPECT_EQ(fromPng, fromBmp);
        EXPECT_EQ(fromPng, renderSheet(*map.picture));
    }
}

// Bitmaps and PNG images are rendered from the drawing list, without the
// recording: the pixels of the recorded picture, copies and scales included.
TEST(Png, TheDrawingListGivesThePixelsOfItsPicture) {
    struct Row {
        std::int32_t number;
        LeaveOut leaveOut;
        double scale;
    };
    const Row rows[] = {{1, {}, 1.0},
                        {42, {}, 1.0},
                        {1000001, {}, 1.0},
                        {777, {true, true}, 1.0},
                        {2, {false, true}, 1.0},
                        {7, {}, 0.5},
                        {7, {}, 2.0},
                        {9, {true, false}, 3.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.number << " at " << row.scale);
        const MadeMap map = makeMap(row.number, exportName(row.number), row.leaveOut);
        EXPECT_EQ(renderSheet(*map.draw, row.scale), renderSheet(*map.picture, row.scale));
        ExportOptions fromList;
        fromList.scale = row.scale;
        fromList.map = map.draw.get();
        ExportOptions fromPicture;
        fromPicture.scale = row.scale;
        EXPECT_EQ(encodePicture(*map.picture, PictureFormat::Png, fromList),
                  encodePicture(*map.picture, PictureFormat::Png, fromPicture));
    }
}

// A Universal VTT file whose picture is drawn straight into palette indices
// is, byte for byte, the file of the picture drawn onto 32-bit pixels: at
// whole and half scales, cells of odd pixels and at the range's ends. The
// texts are left out of both, as the glyphs may stamp them into indices at
// one scale and not at another.
TEST(UniversalVtt, TheFileFromIndicesIsTheFileFromColours) {
    struct Row {
        std::int32_t number;
        int pixelsPerCell;
    };
    const Row rows[] = {{1, 20}, {12, 100}, {777, 70}, {1000001, 141}, {42, 10}, {2, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE("map " + std::to_string(row.number) + " at " +
                     std::to_string(row.pixelsPerCell) + " pixels a cell");
        const MadeMap made =
            makeMap(row.number, exportName(row.number), LeaveOut{}, Record::ListOnly);
        const model::MapModel model = mapModelOf(row.number);
        const QSize size = cellsSheetSize(row.pixelsPerCell);
        raster::Options options;
        options.scale = row.pixelsPerCell / 20.0;
        options.texts = false;
        const auto indexed =
            raster::renderIndexed(*made.draw, size.width(), size.height(), options);
        ASSERT_TRUE(indexed.has_value());
        QImage image = blankSheet(size);
        raster::render(
            *made.draw,
            raster::Surface<std::uint32_t>{reinterpret_cast<std::uint32_t*>(image.bits()),
                                           image.bytesPerLine() / 4, image.width(), image.height()},
            raster::argbPaints(*made.draw), options);
        const std::string fromIndices = universalVttFile(
            model,
            platform::IndexRows{indexed->indices.get(), indexed->width, indexed->height,
                                indexed->width, indexed->palette.data(),
                                static_cast<int>(indexed->palette.size())},
            row.pixelsPerCell);
        const std::string fromColours = universalVttFile(
            model,
            platform::PixelRows{reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                image.width(), image.height(), image.bytesPerLine() / 4},
            row.pixelsPerCell);
        EXPECT_TRUE(fromIndices == fromColours);
    }
}

TEST(Scale, TheImageIsTheSheetTimesTheScaleRoundedUp) {
    struct Row {
        double scale;
        QSize size;
    };
    const Row rows[] = {{1, {500, 680}},     {2, {1000, 1360}},    {0.5, {250, 340}},
                        {0.7, {350, 476}},   {1.5, {750, 1020}},   {3.5, {1750, 2380}},
                        {0.333, {167, 227}}, {20, {10000, 13600}}, {0.001, {1, 1}}};
    for (const Row& row : rows) {
        EXPECT_EQ(sheetSizeAt(row.scale), row.size) << row.scale;
    }
    const platform::Picture empty;
    EXPECT_EQ(renderSheet(empty, 1.5).size(), QSize(750, 1020));
}

TEST(Scale, OutsideItsRangeIsRefused) {
    const platform::Picture empty;
    for (double scale : {0.0, -1.0, 20.001, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(renderSheet(empty, scale), std::invalid_argument) << scale;
    }
}

// The sheet's colours: every pixel of a picture played at any scale is one of
// them, for antialiasing is off and nothing is smoothed.
QSet<QRgb> coloursOf(const kvDraw& draw) {
    QSet<QRgb> colours{qRgb(255, 255, 255)};
    for (int slot = 0; slot < draw.colorCount; ++slot) {
        colours.insert(qRgb(draw.red[slot], draw.green[slot], draw.blue[slot]));
    }
    return colours;
}

TEST(Scale, APictureIsPlayedAgainSharpNotBlownUp) {
    const MadeMap map = makeMap(7, exportName(7));
    const QImage natural = renderSheet(*map.picture);
    const QSet<QRgb> colours = coloursOf(*map.draw);
    // 70 pixels a grid cell, a virtual tabletop's usual size.
    for (double scale : {2.0, 3.5}) {
        SCOPED_TRACE(scale);
        const QImage scaled = renderSheet(*map.picture, scale);
        ASSERT_EQ(scaled.size(), sheetSizeAt(scale));
        int foreign = 0;
        for (int y = 0; y < scaled.height(); y += 3) {
            for (int x = 0; x < scaled.width(); x += 3) {
                foreign += colours.contains(scaled.pixel(x, y) | 0xFF000000u) ? 0 : 1;
            }
        }
        EXPECT_EQ(foreign, 0) << "blended pixels";
        const QImage blownUp =
            natural.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_NE(scaled, blownUp);
    }
    // At twice the size, a one-unit grid dot is two by two pixels and the
    // texts are laid out again at twice their height.
    const QImage twice = renderSheet(*map.picture, 2);
    const QRgb grey = twice.pixel(22, 40);
    EXPECT_NE(grey, qRgb(255, 255, 255));
    for (QPoint p : {QPoint(22, 40), QPoint(23, 40), QPoint(22, 41), QPoint(23, 41)}) {
        EXPECT_EQ(twice.pixel(p), grey) << p.x() << "," << p.y();
    }
}

TEST(Scale, GridLinesFallOnWholeCellsOfATabletopGrid) {
    // At 70 pixels a cell, map (0, 0), sheet (10, 20), lies at pixel (35, 70);
    // the densely dotted grid lines every five cells lie 350 pixels apart.
    const MadeMap map = makeMap(7, exportName(7));
    const QImage image = renderSheet(*map.picture, 70.0 / sheetUnitsPerCell);
    const QRgb grey = renderSheet(*map.picture).pixel(11, 20);
    // The dot at sheet (11, 20) covers pixels 38.5 to 42 across, 70 to 73.5 down.
    EXPECT_EQ(image.pixel(40, 71), grey);
    // The dot at sheet (11, 120), on the line five cells further down.
    EXPECT_EQ(image.pixel(40, 70 + 350 + 1), grey);
}

// The SVG elements that the drawing list implies, with the renderer's rules:
// a pen line becomes a <polyline>, or a <circle> when it has no length; a
// wide axis-aligned line, a box and a pixel become a <rect>; a text a <text>.
struct ElementCounts {
    int rect = 0;
    int polyline = 0;
    int circle = 0;
    int text = 0;
    friend bool operator==(const ElementCounts&, const ElementCounts&) = default;
};
std::ostream& operator<<(std::ostream& out, const ElementCounts& c) {
    return out << c.rect << " rect, " << c.polyline << " polyline, " << c.circle << " circle, "
               << c.text << " text";
}

ElementCounts expectedElements(const kvDraw& draw) {
    ElementCounts counts;
    int currentX = 0;
    int currentY = 0;
    for (int i = 0; i < draw.commandCount; ++i) {
        const int px = i > 0 ? draw.x[i - 1] : 0;
        const int py = i > 0 ? draw.y[i - 1] : 0;
        const int x = draw.x[i];
        const int y = draw.y[i];
        switch (draw.code[i]) {
            case codeMove:
                currentX = x;
                currentY = y;
                break;
            case codeLine:
                if (draw.width[i] <= 3 || (x != px && y != py)) {
                    ++(x == currentX && y == currentY ? counts.circle : counts.polyline);
                    currentX = x;
                    currentY = y;
                } else {
                    ++counts.rect;  // h >= 2 to each side: never empty
                }
                break;
            case codeBox:
                counts.rect += (px != x + 1 && py != y + 1) ? 1 : 0;
                break;
            case codePixel:
                ++counts.rect;
                break;
            default:
                counts.text += draw.code[i] >= codeTextBase ? 1 : 0;
        }
    }
    return counts;
}

ElementCounts svgElements(const QByteArray& svg) {
    auto count = [&](const char* element) {
        const QByteArray open = QByteArray("<") + element;
        return static_cast<int>(svg.count(open + ' ') + svg.count(open + '>'));
    };
    return {count("rect"), count("polyline"), count("circle"), count("text")};
}

TEST(Svg, HoldsTheElementsThatTheDrawingListImplies) {
    for (std::int32_t number : someNumbers) {
        SCOPED_TRACE(number);
        const MadeMap map = makeMap(number, exportName(number));
        const QByteArray svg = encodePicture(*map.picture, PictureFormat::Svg);
        const ElementCounts expected = expectedElements(*map.draw);
        EXPECT_EQ(svgElements(svg), expected);
        EXPECT_GT(expected.rect, 8336) << "the grid dots alone";
        EXPECT_EQ(expected.text, map.draw->textCount);
        // The map name is there as text, and the drawing is valid SVG.
        EXPECT_TRUE(svg.contains(">kvDun" + QByteArray::number(number) + "</text>"));
        EXPECT_TRUE(QSvgRenderer(svg).isValid());
    }
}

// pdfinfo and pdftoppm (poppler-utils), independent readers of the PDF.
QString runTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(Pdf, OpensWithOnePageFittedOrTiledPagesAtTrueScale) {
    for (const char* tool : {"pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " (poppler-utils) is not installed";
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        double cellMillimetres;  // 0: fit to the page
        int pages;
    };
    // On A4 with 10 mm margins and the label strip: 190 by 271 mm a page.
    const Row rows[] = {{"fit", 0, 1}, {"inch", 25.4, 16}, {"half-inch", 12.7, 4}, {"5mm", 5, 1}};
    const MadeMap map = makeMap(12, exportName(12));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExportOptions options;
        if (row.cellMillimetres > 0) {
            options.pages.mode = platform::PageOptions::Mode::TrueScale;
            options.pages.cellMillimetres = row.cellMillimetres;
        }
        const QString file = dir.filePath(QLatin1String(row.name) + QStringLiteral(".pdf"));
        ASSERT_EQ(writePicture(*map.picture, PictureFormat::Pdf, file, options), std::nullopt);
        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(row.pages))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+kvDun12\\n"))))
            << info.toStdString();
        // The first page rendered: the map's black walls are on it.
        const QString prefix = dir.filePath(QLatin1String(row.name));
        runTool(QStringLiteral("pdftoppm"),
                {"-png", "-r", "30", "-f", "1", "-l", "1", "-singlefile", file, prefix});
        const QImage page(prefix + ".png");
        ASSERT_FALSE(page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                dark += qGray(page.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 50);
    }
}

// The game master's picture as text, without the room numbers (each of the
// texts but the last two, with the four settings the renderer makes before
// it) and without the grid dots (the pixels), as asked.
std::string leftOut(const platform::Picture& picture, LeaveOut leaveOut) {
    std::istringstream in(picture.toText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::vector<bool> dropped(lines.size(), false);
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("textOut ")) {
            texts.push_back(i);
        }
        dropped[i] = leaveOut.gridDots && lines[i].starts_with("setPixel ");
    }
    for (std::size_t t = 0; leaveOut.roomNumbers && t + 2 < texts.size(); ++t) {
        for (std::size_t i = texts[t] - 4; i <= texts[t]; ++i) {
            dropped[i] = true;
        }
    }
    std::string kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) {
            kept += lines[i] + '\n';
        }
    }
    return kept;
}

TEST(PlayersCopy, LeavesOutTheNumbersOrTheDotsAndKeepsEveryOtherStroke) {
    const LeaveOut choices[] = {
        {.roomNumbers = true}, {.gridDots = true}, {.roomNumbers = true, .gridDots = true}};
    for (std::int32_t number : someNumbers) {
        const std::string name = exportName(number);
        const RecordedMap recorded = recordedMap(number);
        const kvDraw* draw = recorded.draw.get();
        const platform::Picture master = pictureOf(*draw, name);
        for (const LeaveOut& leaveOut : choices) {
            SCOPED_TRACE(testing::Message() << number << (leaveOut.roomNumbers ? " no numbers" : "")
                                            << (leaveOut.gridDots ? " no dots" : ""));
            const std::unique_ptr<kvDraw> copy = copyWithout(*draw, *recorded.features, leaveOut);
            const platform::Picture players = pictureOf(*copy, name);
            EXPECT_EQ(players.toText(), leftOut(master, leaveOut));
            EXPECT_EQ(copy->textCount, leaveOut.roomNumbers ? 2 : draw->textCount);
            EXPECT_EQ(std::string(copy->texts[copy->textCount - 1].get()), name)
                << "the map name stays";
            EXPECT_EQ(copy->commandCount, draw->commandCount - (leaveOut.gridDots ? 8336 : 0) -
                                              (leaveOut.roomNumbers ? draw->textCount - 2 : 0));
            EXPECT_EQ(copy->colorCount, draw->colorCount);
            // makeMap leaves out the same and records what is left.
            EXPECT_EQ(makeMap(number, name, leaveOut).picture->toText(), players.toText());
        }
    }
}

TEST(PlayersCopy, TheGameMastersCopyIsTheMapStrokeForStroke) {
    const RecordedMap recorded = recordedMap(42);
    const std::string master = pictureOf(*recorded.draw, "kvDun42").toText();
    EXPECT_EQ(pictureOf(*copyWithout(*recorded.draw, *recorded.features, {}), "kvDun42").toText(),
              master);
    EXPECT_EQ(makeMap(42, "kvDun42", LeaveOut{}).picture->toText(), master);
}

// Appends one command as it is, for lists that the generator would not make.
void appendCommand(kvDraw& draw, int code, int x, int y, int slot, int width = 0) {
    const int i = draw.commandCount++;
    draw.code[i] = static_cast<std::int16_t>(code);
    draw.x[i] = static_cast<std::int16_t>(x);
    draw.y[i] = static_cast<std::int16_t>(y);
    draw.color[i] = static_cast<std::int16_t>(slot);
    draw.width[i] = static_cast<std::int16_t>(width);
}

TEST(PlayersCopy, ALeftOutCommandThatABoxOrLineStartsFromKeepsItsPoint) {
    // A box whose first corner is a pixel's point, and a wide line that starts
    // at a room number's point: the generator puts a move there, but a list
    // may hold them, and they must not move.
    kvDraw draw;
    const int black = draw.addColor(0, 0, 0);
    const int red = draw.addColor(255, 0, 0);
    draw.addText(5, 5, "1", red);
    appendCommand(draw, codePixel, 10, 10, black);
    appendCommand(draw, codeBox, 20, 20, black);
    draw.addText(30, 30, "2", red);
    appendCommand(draw, codeLine, 30, 50, black, 6);
    draw.addText(26, 1, "credit", red);
    draw.addText(360, 668, "kvDun9", red);

    FeatureList features;
    features.add(Feature{.kind = FeatureKind::RoomNumber, .first = 0, .commands = 1});
    features.add(Feature{.kind = FeatureKind::GridDots, .first = 1, .commands = 1});
    features.add(Feature{.kind = FeatureKind::RoomNumber, .first = 3, .commands = 1});

    const platform::Picture master = pictureOf(draw, "kvDun9");
    ASSERT_NE(master.toText().find("fillRect 10 10 21 21\n"), std::string::npos);
    ASSERT_NE(master.toText().find("fillRect 27 53 33 27\n"), std::string::npos);
    const LeaveOut everything{.roomNumbers = true, .gridDots = true};
    EXPECT_EQ(pictureOf(*copyWithout(draw, features, everything), "kvDun9").toText(),
              leftOut(master, everything));
}

// A players' copy leaves out what the records name, wherever it stands in the
// list, and nothing they do not name.
TEST(PlayersCopy, LeavesOutWhatTheRecordsNameWhereverItStands) {
    enum class Draws { Text, Pixel, Box };
    // One command of a hand-made list, with the record made for it (none
    // when `recorded` is false), `reach` commands long from there.
    struct Item {
        Draws draws;
        const char* text = "";
        bool recorded = false;
        FeatureKind kind = FeatureKind::Background;
        int reach = 1;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        LeaveOut leaveOut;
    };
    const Item credit{Draws::Text, "credit", true, FeatureKind::CreditLine};
    const Item mapName{Draws::Text, "kvDun9", true, FeatureKind::MapName};
    const Item box{Draws::Box};
    const Case cases[] = {
        {"a room number after the sheet texts",
         {box, credit, mapName, {Draws::Text, "3", true, FeatureKind::RoomNumber}},
         {.roomNumbers = true}},
        {"a text without a record before the sheet texts",
         {{Draws::Text, "1", true, FeatureKind::RoomNumber},
          {Draws::Text, "label"},
          box,
          credit,
          mapName},
         {.roomNumbers = true}},
        {"pixels without a record",
         {{Draws::Pixel, "", true, FeatureKind::GridDots}, {Draws::Pixel}, box, credit, mapName},
         {.gridDots = true}},
        {"a record that reaches past the list",
         {box, credit, mapName, {Draws::Pixel, "", true, FeatureKind::GridDots, 1000}},
         {.roomNumbers = true, .gridDots = true}},
        {"a list with no records",
         {{Draws::Text, "1"}, {Draws::Pixel}, box, credit, mapName},
         {.roomNumbers = true, .gridDots = true}},
        {"numbers kept, dots left out",
         {{Draws::Text, "1", true, FeatureKind::RoomNumber},
          {Draws::Pixel, "", true, FeatureKind::GridDots},
          credit,
          mapName},
         {.gridDots = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvDraw draw;
        kvDraw expected;
        FeatureList features;
        for (kvDraw* list : {&draw, &expected}) {
            list->addColor(0, 0, 0);
            list->addColor(255, 0, 0);
        }
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const Item& item = c.items[i];
            const bool leftOut =
                item.recorded &&
                ((item.kind == FeatureKind::RoomNumber && c.leaveOut.roomNumbers) ||
                 (item.kind == FeatureKind::GridDots && c.leaveOut.gridDots));
            const int at = static_cast<int>(i) * 10;
            for (kvDraw* list : {&draw, &expected}) {
                if (list == &expected && leftOut) {
                    continue;
                }
                const int first = list->commandCount;
                switch (item.draws) {
                    case Draws::Text:
                        list->addText(at, at, item.text, 1);
                        break;
                    case Draws::Pixel:
                        list->addPixel(at, at, 0);
                        break;
                    case Draws::Box:
                        list->addBox(at, at, at + 5, at + 5, 0);
                        break;
                }
                if (list == &draw && item.recorded) {
                    features.add(Feature{.kind = item.kind,
                                         .first = static_cast<std::uint16_t>(first),
                                         .commands = static_cast<std::uint16_t>(
                                             list->commandCount - first - 1 + item.reach)});
                }
            }
        }
        EXPECT_EQ(pictureOf(*copyWithout(draw, features, c.leaveOut), "kvDun9").toText(),
                  pictureOf(expected, "kvDun9").toText());
    }
}

}  // namespace
}  // namespace torvane::exporting
