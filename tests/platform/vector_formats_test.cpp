#include "platform/vector_formats.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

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
