#include "platform/vector_formats.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "platform/painter_canvas.h"
#include "platform/raster_canvas.h"
#include "platform/sheet_font.h"

namespace torvane::platform {
namespace {

// A small picture of every kind of operation: two fills, a pixel, a pen line,
// a zero-length pen stroke and two texts, one needing escapes.
Picture samplePicture() {
    Picture picture;
    picture.description = "kvDun7";
    RecordingCanvas c(picture);
    c.setBrushColor(rgb(192, 192, 192));
    c.setBrushStyle(BrushStyle::Solid);
    c.fillRect(Rect{0, 0, 500, 680});
    c.fillRect(Rect{9, 79, 51, 21});
    c.setPixel(11, 20, rgb(138, 138, 138));
    c.moveTo(10, 20);
    c.setPenWidth(3);
    c.setPenColor(0);
    c.lineTo(10, 80);
    c.lineTo(10, 80);
    c.setBrushStyle(BrushStyle::Clear);
    c.setFontHeight(14);
    c.setFontColor(rgb(255, 0, 0));
    c.textOut(26, 1, "Torvane <maps> & more");
    c.textOut(360, 668, "kvDun7");
    return picture;
}

// Qt's renderer ends the doors' short pen strokes a pixel off the raster's
// here and there: 729 to 987 pixels of the sheet's 340000 on the maps below
// (the same pixels as an SVG from Qt's own generator gave).
constexpr int maxDiffering = 1500;

int countOf(const QString& text, const QString& pattern) {
    return static_cast<int>(text.count(QRegularExpression(pattern)));
}

TEST(Svg, OneElementPerOperationAndTextsAsText) {
    const QByteArray svg = encodeSvg(samplePicture(), 500, 680, QStringLiteral("kvDun7"));
    const QString text = QString::fromUtf8(svg);
    EXPECT_EQ(countOf(text, QStringLiteral("<rect ")), 3);  // two fills and the pixel
    EXPECT_EQ(countOf(text, QStringLiteral("<polyline ")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<circle ")), 1);  // the zero-length stroke
    EXPECT_EQ(countOf(text, QStringLiteral("<text ")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Torvane &lt;maps&gt; &amp; more")));
    EXPECT_TRUE(text.contains(QStringLiteral("viewBox=\"0 0 500 680\"")));
    // The pixel keeps its colour, red and blue in their places.
    EXPECT_TRUE(text.contains(QStringLiteral("#8a8a8a")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#ff0000\"")));

    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 500, 680));
}

// Consecutive elements in one pen, fill colour or font share one group that
// carries those attributes; the elements hold only their geometry.
TEST(Svg, RunsInOnePenOrColourShareAGroup) {
    const QString text =
        QString::fromUtf8(encodeSvg(samplePicture(), 500, 680, QStringLiteral("kvDun7")));
    const QStringList groups = {
        QStringLiteral(
            "<g fill=\"#c0c0c0\" stroke=\"none\">\n<rect x=\"0\" y=\"0\" width=\"500\" "
            "height=\"680\"/>\n<rect x=\"9\" y=\"21\" width=\"42\" height=\"58\"/>\n</g>"),
        QStringLiteral("<g fill=\"#8a8a8a\" stroke=\"none\">\n<rect x=\"11\" y=\"20\" width=\"1\" "
                       "height=\"1\"/>\n</g>"),
        QStringLiteral("<g fill=\"none\" stroke=\"#000000\" stroke-width=\"3\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n<polyline "
                       "points=\"10.5,20.5 10.5,80.5\"/>\n</g>"),
        QStringLiteral("<g fill=\"#000000\" stroke=\"none\">\n<circle cx=\"10.5\" cy=\"80.5\" "
                       "r=\"1.5\"/>\n</g>"),
    };
    for (const QString& group : groups) {
        EXPECT_TRUE(text.contains(group)) << group.toStdString() << "\nin\n" << text.toStdString();
    }
    EXPECT_EQ(countOf(text, QStringLiteral("<g ")), 5);
    EXPECT_EQ(countOf(text, QStringLiteral("</g>")), 5);
}

// Titles and texts are bytes (Latin-1): they come out as UTF-8, with the
// control characters XML cannot hold replaced, so the document stays
// well-formed whatever a map is named.
TEST(Svg, AnyTextKeepsTheDocumentWellFormed) {
    Picture picture;
    picture.description = std::string("caf\xE9 \x01<&>\"", 10);
    RecordingCanvas c(picture);
    c.setBrushStyle(BrushStyle::Clear);
    c.setFontHeight(14);
    c.textOut(5, 5, std::string("a\x02\tb\n\xFF", 6));
    const QByteArray svg = encodeSvg(picture, 50, 60, QStringLiteral("t\u00e9\u0003"));
    QXmlStreamReader reader(svg);
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            (reader.name() == QLatin1String("text") || reader.name() == QLatin1String("desc"))) {
            texts << reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(texts, QStringList({QStringLiteral("caf\u00e9 \ufffd<&>\""),
                                  QStringLiteral("a\ufffd\tb\n\u00ff")}));
}

// Played by Qt's SVG renderer, a map's drawing has the very pixels of its
// raster, except where the renderer places glyphs and pen ends in its own
// way: inside the texts' boxes and at the round ends of the door strokes.
TEST(Svg, MapsAreDrawnLikeTheirRaster) {
    for (const std::int32_t number : {1, 42, 1000001}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun", *draw);
        Picture picture;
        RecordingCanvas recorder(picture);
        draw->render(recorder);

        QImage raster(500, 680, QImage::Format_RGB32);
        raster.fill(Qt::white);
        {
            RasterCanvas canvas(raster);
            picture.play(canvas);
        }
        QImage drawn(500, 680, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QSvgRenderer renderer(encodeSvg(picture, 500, 680, QStringLiteral("kvDun")));
        ASSERT_TRUE(renderer.isValid());
        {
            QPainter painter(&drawn);
            renderer.render(&painter);
        }
        // The boxes of the texts, a few pixels wider for the glyphs' overhang.
        QRegion texts;
        const QFontMetrics metrics(PainterCanvas::fontForHeight(14));
        for (const Picture::Record& r : picture.records()) {
            if (r.op == Picture::Op::TextOut) {
                const QString s =
                    QString::fromStdString(picture.texts()[static_cast<std::size_t>(r.c)]);
                texts +=
                    QRect(r.a - 3, r.b - 3, metrics.horizontalAdvance(s) + 6, metrics.height() + 6);
            }
        }
        int differing = 0;
        for (int y = 0; y < 680; ++y) {
            for (int x = 0; x < 500; ++x) {
                if (raster.pixel(x, y) != drawn.pixel(x, y) && !texts.contains(QPoint(x, y))) {
                    ++differing;
                }
            }
        }
        EXPECT_LE(differing, maxDiffering) << "pixels differ outside the texts";
    }
}

// Centres of units and half pens are written as the shortest decimals, on
// either side of zero.
TEST(Svg, HalfUnitsAreShortDecimals) {
    Picture picture;
    RecordingCanvas c(picture);
    c.setPenColor(0);
    c.setPenWidth(3);
    c.moveTo(-1, 0);
    c.lineTo(-1, 5);
    c.setPenWidth(5);
    c.moveTo(-2, 10);
    c.lineTo(-2, 10);
    const QString text = QString::fromUtf8(encodeSvg(picture, 50, 60, QStringLiteral("t")));
    EXPECT_TRUE(text.contains(QStringLiteral("points=\"-0.5,0.5 -0.5,5.5\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cx=\"-1.5\" cy=\"10.5\" r=\"2.5\"")))
        << text.toStdString();
}

// A build without a font engine (the browser page) measures the sheet's
// texts with SheetFonts: its family and measures are the painter's, and a
// map drawn straight from its list onto the SVG canvas with them is the
// document encodeSvg writes from the recording, byte for byte.
TEST(Svg, TheSheetsFontIsMeasuredAsThePainterMeasuresIt) {
    const PainterFonts painter;
    const SheetFonts sheet;
    EXPECT_EQ(sheet.family(), painter.family());
    const SvgFont a = sheet.font(sheetFontHeight);
    const SvgFont b = painter.font(sheetFontHeight);
    EXPECT_EQ(std::tie(a.pixelSize, a.ascent, a.height), std::tie(b.pixelSize, b.ascent, b.height));
    EXPECT_THROW(sheet.font(sheetFontHeight - 1), std::invalid_argument);
    EXPECT_THROW(sheet.advance(sheetFontHeight, "1"), std::invalid_argument);

    for (const std::int32_t number : {1, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun", *draw);
        Picture picture;
        picture.description = "kvDun";
        RecordingCanvas recorder(picture);
        draw->render(recorder);
        SvgCanvas straight(500, 680, "kvDun", "kvDun", sheet);
        draw->render(straight);
        const QByteArray recorded = encodeSvg(picture, 500, 680, QStringLiteral("kvDun"));
        EXPECT_EQ(straight.finish(), recorded.toStdString());
    }
}

TEST(Tiles, FitToPageIsOnePageWithTheWholeSheet) {
    PageOptions options;
    const auto tiles = planTiles(500, 680, QSizeF(190, 271), options);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].source, QRectF(0, 0, 500, 680));
}

TEST(Tiles, TrueScaleCoversTheSheetOnceInWholeUnits) {
    struct Row {
        const char* name;
        double cellMillimetres;
        QSizeF page;
        int columns;
        int rows;
    };
    const Row rows[] = {
        // One inch per cell: 1.27 mm per unit, 149 by 213 units a page.
        {"inch cells on A4", 25.4, QSizeF(190, 271), 4, 4},
        // 5 mm per cell: 0.25 mm per unit, 760 units across: one page wide.
        {"small cells", 5.0, QSizeF(190, 271), 1, 1},
        {"tiny page", 25.4, QSizeF(0.5, 0.5), 500, 680},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PageOptions options;
        options.mode = PageOptions::Mode::TrueScale;
        options.cellMillimetres = row.cellMillimetres;
        const auto tiles = planTiles(500, 680, row.page, options);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(row.columns * row.rows));
        double area = 0;
        for (const Tile& t : tiles) {
            area += t.source.width() * t.source.height();
            EXPECT_LE(t.source.right(), 500);
            EXPECT_LE(t.source.bottom(), 680);
        }
        EXPECT_DOUBLE_EQ(area, 500.0 * 680.0);
        EXPECT_EQ(tiles.back().column, row.columns - 1);
        EXPECT_EQ(tiles.back().row, row.rows - 1);
    }
}

// The tiles' starts along one side, each the tile's source edge.
std::vector<double> startsAcross(const std::vector<Tile>& tiles) {
    std::vector<double> starts;
    for (const Tile& t : tiles) {
        if (t.row == 0) {
            starts.push_back(t.source.left());
        }
    }
    return starts;
}
std::vector<double> startsDown(const std::vector<Tile>& tiles) {
    std::vector<double> starts;
    for (const Tile& t : tiles) {
        if (t.column == 0) {
            starts.push_back(t.source.top());
        }
    }
    return starts;
}

const Tile* tileAt(const std::vector<Tile>& tiles, int column, int row) {
    for (const Tile& t : tiles) {
        if (t.column == column && t.row == row) {
            return &t;
        }
    }
    return nullptr;
}

PageOptions trueScale(double cellMillimetres, double overlapMillimetres) {
    PageOptions options;
    options.mode = PageOptions::Mode::TrueScale;
    options.cellMillimetres = cellMillimetres;
    options.overlapMillimetres = overlapMillimetres;
    return options;
}

struct OverlapCase {
    const char* name;
    QSizeF page;  // printable, in millimetres
    double cellMillimetres;
    double overlapMillimetres;
    int columns;
    int rows;
    // The overlap the tiles share, in millimetres (the one asked, or clamped).
    double shared;
};

// A4 portrait with 10 mm margins and the label strip: 190 by 271 mm.
const OverlapCase overlapCases[] = {
    {"inch, none", QSizeF(190, 271), 25.4, 0, 4, 4, 0},
    {"inch, 10 mm", QSizeF(190, 271), 25.4, 10, 4, 4, 10},
    {"inch, 30 mm", QSizeF(190, 271), 25.4, 30, 4, 4, 30},
    // 253 units across: the overlap needs a third column.
    {"15 mm cells, 10 mm", QSizeF(190, 271), 15, 10, 3, 2, 10},
    {"30 mm cells, 10 mm", QSizeF(190, 271), 30, 10, 5, 4, 10},
    {"A4 landscape, 10 mm", QSizeF(277, 184), 25.4, 10, 3, 5, 10},
    {"a fraction of a unit", QSizeF(190, 271), 25.4, 0.3, 4, 4, 0.3},
    // Half of 149 units of 1.27 mm.
    {"more than half a page", QSizeF(190, 271), 25.4, 200, 6, 5, 94.615},
    {"a small page", QSizeF(20, 20), 25.4, 5, 45, 62, 5},
    {"one page", QSizeF(190, 271), 5, 10, 1, 1, 0},
    {"negative", QSizeF(190, 271), 25.4, -10, 4, 4, 0},
    {"not a number", QSizeF(190, 271), 25.4, std::nan(""), 4, 4, 0},
};

// Every point of the sheet is printed, neighbours repeat exactly the
// overlap, no page is one too many, and every page holds whole canvas units
// within its printable size.
TEST(Tiles, NeighboursShareExactlyTheOverlapAndCoverTheSheet) {
    for (const OverlapCase& c : overlapCases) {
        SCOPED_TRACE(c.name);
        const PageOptions options = trueScale(c.cellMillimetres, c.overlapMillimetres);
        const double millimetresPerUnit = c.cellMillimetres / 20;
        const auto tiles = planTiles(500, 680, c.page, options);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.columns * c.rows));
        const std::vector<double> xs = startsAcross(tiles);
        const std::vector<double> ys = startsDown(tiles);
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.columns));
        ASSERT_EQ(ys.size(), static_cast<std::size_t>(c.rows));
        for (const Tile& t : tiles) {
            SCOPED_TRACE(testing::Message() << "column " << t.column << ", row " << t.row);
            EXPECT_EQ(t.source.left(), xs[static_cast<std::size_t>(t.column)]);
            EXPECT_EQ(t.source.top(), ys[static_cast<std::size_t>(t.row)]);
            EXPECT_LE(t.source.width() * millimetresPerUnit, c.page.width());
            EXPECT_LE(t.source.height() * millimetresPerUnit, c.page.height());
            // Full tiles hold whole units; the last of a row or column is cut by the sheet.
            if (t.column + 1 < c.columns) {
                EXPECT_EQ(t.source.width(), std::floor(c.page.width() / millimetresPerUnit));
                const Tile* next = tileAt(tiles, t.column + 1, t.row);
                ASSERT_NE(next, nullptr);
                const QRectF shared = t.source & next->source;
                EXPECT_NEAR(shared.width() * millimetresPerUnit, c.shared, 1e-9);
                if (c.shared > 0) {
                    EXPECT_NEAR(shared.height(), t.source.height(), 1e-9);
                }
                // Without the overlap the tiles meet edge to edge.
                EXPECT_EQ(c.shared == 0, next->source.left() == t.source.right());
            }
            if (t.row + 1 < c.rows) {
                EXPECT_EQ(t.source.height(), std::floor(c.page.height() / millimetresPerUnit));
                const Tile* next = tileAt(tiles, t.column, t.row + 1);
                ASSERT_NE(next, nullptr);
                const QRectF shared = t.source & next->source;
                EXPECT_NEAR(shared.height() * millimetresPerUnit, c.shared, 1e-9);
            }
        }
        // The first tile starts at the sheet's corner, the last ends at its
        // far edges, and the one before the last does not reach them.
        EXPECT_EQ(tiles.front().source.topLeft(), QPointF(0, 0));
        EXPECT_EQ(tiles.back().source.bottomRight(), QPointF(500, 680));
        if (c.columns > 1) {
            EXPECT_LT(tileAt(tiles, c.columns - 2, 0)->source.right(), 500);
        }
        if (c.rows > 1) {
            EXPECT_LT(tileAt(tiles, 0, c.rows - 2)->source.bottom(), 680);
        }
        // Every half unit of the sheet is on a column and on a row of tiles
        // (each tile spans its column's and its row's units, as checked above).
        for (double x = 0.25; x < 500; x += 0.5) {
            bool printed = false;
            for (const Tile& t : tiles) {
                printed = printed || (t.row == 0 && t.source.left() <= x && x < t.source.right());
            }
            ASSERT_TRUE(printed) << "x " << x;
        }
        for (double y = 0.25; y < 680; y += 0.5) {
            bool printed = false;
            for (const Tile& t : tiles) {
                printed =
                    printed || (t.column == 0 && t.source.top() <= y && y < t.source.bottom());
            }
            ASSERT_TRUE(printed) << "y " << y;
        }
    }
}

// No overlap gives the tiles printed before there was one.
TEST(Tiles, NoOverlapGivesTheTilesEdgeToEdgeInWholeUnits) {
    const auto tiles = planTiles(500, 680, QSizeF(190, 271), trueScale(25.4, 0));
    EXPECT_EQ(startsAcross(tiles), (std::vector<double>{0, 149, 298, 447}));
    EXPECT_EQ(startsDown(tiles), (std::vector<double>{0, 213, 426, 639}));
    EXPECT_EQ(tiles.back().source, QRectF(447, 639, 53, 41));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(seamsOf(tiles, i).empty()) << "no marks without an overlap";
    }
}

TEST(Tiles, TheLargestOverlapIsHalfThePrintedMapTheSmallerWay) {
    EXPECT_DOUBLE_EQ(largestOverlapMillimetres(QSizeF(190, 271), trueScale(25.4, 0)),
                     149 * 1.27 / 2);
    EXPECT_DOUBLE_EQ(largestOverlapMillimetres(QSizeF(277, 60), trueScale(25.4, 0)), 47 * 1.27 / 2);
    EXPECT_EQ(largestOverlapMillimetres(QSizeF(190, 271), PageOptions{}), 0)
        << "fitted to the page, nothing is tiled";
    PageOptions a4;
    EXPECT_EQ(tileMillimetres(QSizeF(210, 297), a4), QSizeF(190, 271));
}

// Each seam's strip is the part of the sheet both tiles print, and its mark
// is that strip's left or top edge: the later tile's own edge (cut there),
// and on the earlier tile the line where that edge is laid.
TEST(Tiles, TheMarksLieOnTheEdgesOfTheSharedStrips) {
    using Side = Seam::Side;
    const auto tiles = planTiles(500, 680, QSizeF(190, 271), trueScale(30, 10));
    ASSERT_EQ(tiles.size(), 20u);
    int seams = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        SCOPED_TRACE(testing::Message() << "column " << t.column << ", row " << t.row);
        std::vector<Side> sides;
        for (const Seam& seam : seamsOf(tiles, i)) {
            ++seams;
            sides.push_back(seam.side);
            const Tile* neighbour = tileAt(tiles, seam.neighbourColumn, seam.neighbourRow);
            ASSERT_NE(neighbour, nullptr);
            EXPECT_EQ(seam.shared, t.source & neighbour->source);
            const bool across = seam.side == Side::Left || seam.side == Side::Right;
            const Tile& later = seam.side == Side::Left || seam.side == Side::Top ? t : *neighbour;
            if (across) {
                EXPECT_EQ(std::abs(seam.neighbourColumn - t.column), 1);
                EXPECT_EQ(seam.mark, QLineF(seam.shared.topLeft(), seam.shared.bottomLeft()));
                EXPECT_EQ(seam.mark.x1(), later.source.left());
                EXPECT_NEAR(seam.shared.width() * 1.5, 10, 1e-9);
            } else {
                EXPECT_EQ(std::abs(seam.neighbourRow - t.row), 1);
                EXPECT_EQ(seam.mark, QLineF(seam.shared.topLeft(), seam.shared.topRight()));
                EXPECT_EQ(seam.mark.y1(), later.source.top());
                EXPECT_NEAR(seam.shared.height() * 1.5, 10, 1e-9);
            }
        }
        std::vector<Side> expected;
        if (t.column > 0) {
            expected.push_back(Side::Left);
        }
        if (t.row > 0) {
            expected.push_back(Side::Top);
        }
        if (t.column < 4) {
            expected.push_back(Side::Right);
        }
        if (t.row < 3) {
            expected.push_back(Side::Bottom);
        }
        EXPECT_EQ(sides, expected);
    }
    // Each of the 4 x 4 + 5 x 3 inner edges, seen from both of its tiles.
    EXPECT_EQ(seams, 2 * (4 * 4 + 5 * 3));
    EXPECT_TRUE(seamsOf(tiles, tiles.size()).empty());
}

// pdfinfo and pdffonts are independent readers (poppler-utils); the test
// command installs them.
QString runTool(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
QString runTool(const QString& tool, const QString& file) {
    return runTool(tool, QStringList{file});
}

TEST(Pdf, PagesForFitAndTrueScaleWithEmbeddedFonts) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        PageOptions::Mode mode;
        const char* pages;
    };
    const Row rows[] = {{"fit", PageOptions::Mode::FitToPage, "1"},
                        {"true scale", PageOptions::Mode::TrueScale, "16"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PageOptions options;
        options.mode = row.mode;
        options.title = QStringLiteral("kvDun7");
        const QByteArray pdf = encodePdf(samplePicture(), 500, 680, options);
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        const QString path = dir.filePath(QString::fromLatin1(row.name) + ".pdf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        const QString info = runTool(QStringLiteral("pdfinfo"), path);
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+") + row.pages + "\\n")))
            << info.toStdString();
        const QString fonts = runTool(QStringLiteral("pdffonts"), path);
        EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVu"))) << fonts.toStdString();
        EXPECT_FALSE(
            fonts.contains(QRegularExpression(QStringLiteral(" no +(no|yes) +(no|yes) +\\d"))))
            << "a font is not embedded:\n"
            << fonts.toStdString();
    }
}

// A sheet ruled every grid cell: black bars one unit wide at x and y = 0,
// 20, 40, ... on white, so a printed page shows where its tile starts and
// how large a cell came out.
Picture ruledSheet() {
    Picture picture;
    RecordingCanvas c(picture);
    c.setBrushStyle(BrushStyle::Solid);
    c.setBrushColor(rgb(255, 255, 255));
    c.fillRect(Rect{0, 0, 500, 680});
    c.setBrushColor(0);
    for (int x = 0; x < 500; x += 20) {
        c.fillRect(Rect{x, 0, x + 1, 680});
    }
    for (int y = 0; y < 680; y += 20) {
        c.fillRect(Rect{0, y, 500, y + 1});
    }
    return picture;
}

// The centres, in millimetres, of the runs of pixels that `in` picks along a
// line of a page rendered at ten pixels a millimetre.
template <typename Pick>
std::vector<double> runsAlong(int length, Pick in) {
    std::vector<double> centres;
    for (int i = 0; i < length;) {
        if (!in(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < length && in(i)) {
            ++i;
        }
        centres.push_back((start + i) / 2.0 / 10);
    }
    return centres;
}

bool isDark(QRgb pixel) {
    return qGray(pixel) < 64;
}
// The marks' blue, however it was smoothed into the white around it.
bool isMark(QRgb pixel) {
    return qBlue(pixel) > 180 && qRed(pixel) < 150 && qBlue(pixel) - qRed(pixel) > 60;
}

// Printed at true scale with 12.7 mm cells and a 10 mm overlap on A4, the
// PDF's 2 x 2 pages each show their tile at exactly that scale: the rules
// fall where the tile's origin and 0.635 mm a unit put them, the marks at
// the shared strips' edges, and the strips carry the neighbours' names.
TEST(Pdf, OverlappedTilesAreTrueToScaleWithMarksWhereTheyMeet) {
    for (const char* tool : {"pdfinfo", "pdftoppm", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " (poppler-utils) is not installed";
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PageOptions options = trueScale(12.7, 10);
    options.title = QStringLiteral("ruled");
    const QString path = dir.filePath("ruled.pdf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodePdf(ruledSheet(), 500, 680, options));
    }
    const QString info = runTool(QStringLiteral("pdfinfo"), path);
    ASSERT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))))
        << info.toStdString();
    const auto tiles = planTiles(500, 680, QSizeF(190, 271), options);
    ASSERT_EQ(tiles.size(), 4u);
    const double millimetresPerUnit = 0.635;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = tiles[i];
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        const QString page = QString::number(i + 1);
        const QString prefix = dir.filePath("page" + page);
        runTool(QStringLiteral("pdftoppm"),
                {"-png", "-r", "254", "-f", page, "-l", page, "-singlefile", path, prefix});
        const QImage image(prefix + ".png");
        // A4 at ten pixels a millimetre, give or take the last pixel's rounding.
        ASSERT_NEAR(image.width(), 2100, 1);
        ASSERT_NEAR(image.height(), 2970, 1);
        // Where a sheet point lands on the paper, in millimetres: the map
        // starts below the margin and the label strip.
        auto paperX = [&](double u) { return 10 + (u - tile.source.left()) * millimetresPerUnit; };
        auto paperY = [&](double u) { return 16 + (u - tile.source.top()) * millimetresPerUnit; };
        // The rules the tile holds, at their centres.
        std::vector<double> across;
        for (int x = 0; x < 500; x += 20) {
            if (x >= tile.source.left() && x + 1 <= tile.source.right()) {
                across.push_back(paperX(x + 0.5));
            }
        }
        std::vector<double> down;
        for (int y = 0; y < 680; y += 20) {
            if (y >= tile.source.top() && y + 1 <= tile.source.bottom()) {
                down.push_back(paperY(y + 0.5));
            }
        }
        // Read along a line between two rules each way, below the label strip.
        const int row = static_cast<int>(paperY(std::ceil(tile.source.top() / 20) * 20 + 10) * 10);
        const int column =
            static_cast<int>(paperX(std::ceil(tile.source.left() / 20) * 20 + 10) * 10);
        const std::vector<double> foundAcross =
            runsAlong(image.width(), [&](int x) { return isDark(image.pixel(x, row)); });
        const std::vector<double> foundDown = runsAlong(
            image.height(), [&](int y) { return y >= 160 && isDark(image.pixel(column, y)); });
        ASSERT_EQ(foundAcross.size(), across.size());
        ASSERT_EQ(foundDown.size(), down.size());
        for (std::size_t k = 0; k < across.size(); ++k) {
            EXPECT_NEAR(foundAcross[k], across[k], 0.15) << "rule " << k << " across";
        }
        for (std::size_t k = 0; k < down.size(); ++k) {
            EXPECT_NEAR(foundDown[k], down[k], 0.15) << "rule " << k << " down";
        }

        // The marks: lines of the marks' blue, longer than any name in it (25 mm).
        std::vector<int> inColumn(static_cast<std::size_t>(image.width()));
        std::vector<int> inRow(static_cast<std::size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (isMark(image.pixel(x, y))) {
                    ++inColumn[static_cast<std::size_t>(x)];
                    ++inRow[static_cast<std::size_t>(y)];
                }
            }
        }
        const std::vector<double> vertical = runsAlong(
            image.width(), [&](int x) { return inColumn[static_cast<std::size_t>(x)] > 400; });
        const std::vector<double> horizontal = runsAlong(
            image.height(), [&](int y) { return inRow[static_cast<std::size_t>(y)] > 400; });
        std::vector<double> expectedVertical;
        std::vector<double> expectedHorizontal;
        for (const Seam& seam : seamsOf(tiles, i)) {
            const bool across = seam.side == Seam::Side::Left || seam.side == Seam::Side::Right;
            (across ? expectedVertical : expectedHorizontal)
                .push_back(across ? paperX(seam.mark.x1()) : paperY(seam.mark.y1()));
        }
        ASSERT_EQ(vertical.size(), 1u);
        ASSERT_EQ(horizontal.size(), 1u);
        ASSERT_EQ(expectedVertical.size(), 1u);
        ASSERT_EQ(expectedHorizontal.size(), 1u);
        EXPECT_NEAR(vertical[0], expectedVertical[0], 0.15);
        EXPECT_NEAR(horizontal[0], expectedHorizontal[0], 0.15);
        // The first page's right strip is where column 2 goes, at 10 mm.
        if (i == 0) {
            EXPECT_NEAR(vertical[0], 10 + 299 * millimetresPerUnit - 10, 0.15);
            EXPECT_NEAR(horizontal[0], 16 + 426 * millimetresPerUnit - 10, 0.15);
        }
        // The names of the neighbours on the strips they cover.
        const QString text =
            runTool(QStringLiteral("pdftotext"), {"-f", page, "-l", page, path, "-"}).simplified();
        for (const Seam& seam : seamsOf(tiles, i)) {
            const QString name = QStringLiteral("column %1, row %2")
                                     .arg(seam.neighbourColumn + 1)
                                     .arg(seam.neighbourRow + 1);
            const bool covered = seam.side == Seam::Side::Right || seam.side == Seam::Side::Bottom;
            EXPECT_EQ(text.contains(name), covered)
                << name.toStdString() << " in " << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace torvane::platform
