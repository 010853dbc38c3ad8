// An exported metafile read back by an independent reader (libwmf's wmf2gd):
// apart from the text, whose glyphs come from the reader's own fonts, it must
// show the same picture as the bitmap of the same map.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_files.h"
#include "pictures/sheet_image.h"
#include "platform/painter_canvas.h"

namespace torvane::exporting {
namespace {

struct TextArea {
    QRect area;
    QRgb colour;
    std::string text;
};

// Where the picture's texts are, with room for a reader's wider glyphs, and
// their colours. The glyphs are left out of the comparison.
std::vector<TextArea> textAreas(const platform::Picture& picture) {
    const QFontMetrics metrics(platform::PainterCanvas::fontForHeight(14));
    std::vector<TextArea> areas;
    QRgb colour = qRgb(0, 0, 0);
    for (const platform::Picture::Record& r : picture.records()) {
        if (r.op == platform::Picture::Op::FontColor) {
            const auto c = static_cast<platform::ColorRef>(r.a);
            colour = qRgb(platform::redOf(c), platform::greenOf(c), platform::blueOf(c));
        }
        if (r.op == platform::Picture::Op::TextOut) {
            const std::string& text = picture.texts()[static_cast<std::size_t>(r.c)];
            const int width = metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
            areas.push_back({QRect(r.a - 3, r.b - 3, width * 3 / 2 + 8, 14 + 8), colour, text});
        }
    }
    return areas;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// True when `pixel` shows the ink of a text: its colour, or a blend of it with
// a white or silver floor, as a reader's smoothed glyph edges have.
bool showsInk(QRgb pixel, QRgb ink) {
    for (QRgb floor : {qRgb(255, 255, 255), qRgb(192, 192, 192)}) {
        const int p[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        const int f[] = {qRed(floor), qGreen(floor), qBlue(floor)};
        const int d[] = {qRed(ink) - f[0], qGreen(ink) - f[1], qBlue(ink) - f[2]};
        int widest = 0;
        for (int i = 1; i < 3; ++i) {
            widest = std::abs(d[i]) > std::abs(d[widest]) ? i : widest;
        }
        if (d[widest] == 0) {
            continue;
        }
        const double alpha = double(p[widest] - f[widest]) / d[widest];
        bool onTheBlend = alpha >= 0.35 && alpha <= 1.05;
        for (int i = 0; i < 3 && onTheBlend; ++i) {
            onTheBlend = std::abs(p[i] - (f[i] + alpha * d[i])) <= 24;
        }
        if (onTheBlend) {
            return true;
        }
    }
    return false;
}

// True when `image` has a colour near `colour` within two pixels of (x, y):
// readers place a pen stroke's edges a pixel or two either way.
bool hasNearby(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (image.rect().contains(px, py) && near(image.pixel(px, py), colour)) {
                return true;
            }
        }
    }
    return false;
}

// Where the reader painted the sheet. libwmf sizes the picture by the extent
// of what it draws, and the map's name runs a little past the foot of the
// sheet, so the sheet may come out slightly smaller than the image. Its
// silver background shows where: down the left margin, along the top right.
QSize sheetInImage(const QImage& image) {
    const QRgb silver = qRgb(192, 192, 192);
    int height = 0;
    while (height < image.height() && near(image.pixel(2, height), silver)) {
        ++height;
    }
    int width = image.width();
    while (width > 0 && !near(image.pixel(width - 1, 3), silver)) {
        --width;
    }
    return {width, height};
}

struct Comparison {
    QSize sheet;  // where the reader painted the sheet
    int compared = 0;
    int differing = 0;
    std::vector<std::string> textsWithoutTheirColour;
    std::string sketch;  // one character per 10 by 10 sheet units: '#' where they differ
    double share() const { return compared == 0 ? 1.0 : double(differing) / compared; }
};

// Compares the bitmap with the reader's image both ways, outside the text
// areas, each sheet unit with the pixel the reader put it on.
Comparison compare(const QImage& bitmap, const QImage& read, const std::vector<TextArea>& skip) {
    Comparison result;
    result.sheet = sheetInImage(read);
    const double sx = result.sheet.width() / double(bitmap.width());
    const double sy = result.sheet.height() / double(bitmap.height());
    std::vector<std::string> rows(68, std::string(50, '.'));
    auto skipped = [&](int x, int y) {
        for (const TextArea& t : skip) {
            if (t.area.contains(x, y)) {
                return true;
            }
        }
        return false;
    };
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (skipped(x, y)) {
                rows[y / 10][x / 10] = ' ';
                continue;
            }
            ++result.compared;
            const int rx = static_cast<int>(x * sx);
            const int ry = static_cast<int>(y * sy);
            if (!hasNearby(read, rx, ry, bitmap.pixel(x, y)) ||
                !hasNearby(bitmap, x, y, read.pixel(rx, ry))) {
                ++result.differing;
                rows[y / 10][x / 10] = '#';
            }
        }
    }
    for (const std::string& row : rows) {
        result.sketch += row + '\n';
    }
    // The glyphs differ, but each text is there in its colour.
    for (const TextArea& t : skip) {
        const QRect area(static_cast<int>(t.area.x() * sx), static_cast<int>(t.area.y() * sy),
                         t.area.width(), t.area.height());
        int inColour = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                inColour += read.rect().contains(x, y) && showsInk(read.pixel(x, y), t.colour);
            }
        }
        if (inColour < 3) {
            result.textsWithoutTheirColour.push_back(t.text);
        }
    }
    return result;
}

class MetafileReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reader_ = QStandardPaths::findExecutable(QStringLiteral("wmf2gd"));
        if (reader_.isEmpty()) {
            GTEST_SKIP()
                << "wmf2gd (libwmf) is not installed; bash scripts/deps.sh test installs it";
        }
        ASSERT_TRUE(dir_.isValid());
    }

    // The metafile of the picture as the reader paints it at 500 by 680.
    QImage readBack(const platform::Picture& picture) {
        const QString wmf = dir_.filePath(QStringLiteral("map.wmf"));
        const QString png = dir_.filePath(QStringLiteral("map.png"));
        EXPECT_EQ(writePicture(picture, PictureFormat::Metafile, wmf), std::nullopt);
        QProcess process;
        process.start(reader_, {QStringLiteral("--maxwidth=500"), QStringLiteral("--maxheight=680"),
                                QStringLiteral("--maxsize"), QStringLiteral("-t"),
                                QStringLiteral("png"), QStringLiteral("-o"), png, wmf});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    QString reader_;
    QTemporaryDir dir_;
};

TEST_F(MetafileReaderTest, ShowsTheSamePictureAsTheBitmapApartFromTheText) {
    for (std::int32_t number : {1, 12}) {
        SCOPED_TRACE(number);
        const MadeMap map = makeMap(number, exportName(number));
        const QImage bitmap = renderSheet(*map.picture);
        const QImage read = readBack(*map.picture);
        ASSERT_EQ(read.size(), bitmap.size());
        const Comparison c = compare(bitmap, read, textAreas(*map.picture));
        EXPECT_GT(c.compared, 300000);
        // The sheet fills the image but for the few rows the name runs past it.
        EXPECT_GE(c.sheet.width(), 490);
        EXPECT_GE(c.sheet.height(), 665);
        EXPECT_EQ(c.textsWithoutTheirColour, std::vector<std::string>{});
        EXPECT_LT(c.share(), 0.006) << c.differing << " of " << c.compared
                                    << " pixels differ ('#'; text left out), sheet painted at "
                                    << c.sheet.width() << " by " << c.sheet.height() << ":\n"
                                    << c.sketch;
    }
}

TEST_F(MetafileReaderTest, TheComparisonNoticesAnotherMap) {
    const MadeMap map = makeMap(12, exportName(12));
    const QImage other = renderSheet(*makeMap(13, exportName(13)).picture);
    const Comparison c = compare(other, readBack(*map.picture), textAreas(*map.picture));
    EXPECT_GT(c.share(), 0.05) << c.differing << " of " << c.compared << " pixels differ";
}

}  // namespace
}  // namespace torvane::exporting
