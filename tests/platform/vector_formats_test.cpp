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

// pdfinfo and pdffonts are independent readers (poppler-utils); the test
// command installs them.
QString runTool(const QString& tool, const QString& file) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(tool, {file});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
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

}  // namespace
}  // namespace torvane::platform
