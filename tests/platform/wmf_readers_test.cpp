// Round trips of the Windows metafile writer through the metafile readers
// installed on this machine (libwmf's wmf2gd and wmf2svg, ImageMagick's
// convert), compared with the raster canvas's image of the same picture.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/raster_canvas.h"
#include "platform/wmf_writer.h"
#include "tests/support/image_compare.h"

namespace torvane::platform {
namespace {

using test_support::Classes;
using test_support::classes;
using test_support::compare;
using test_support::Difference;
using test_support::flattened;
using test_support::Palette;

Picture record(const std::function<void(Canvas&)>& draw) {
    Picture picture;
    RecordingCanvas canvas(picture);
    draw(canvas);
    return picture;
}

// The map of a dungeon number as a recorded picture.
Picture mapPicture(std::int32_t number) {
    auto draw = std::make_unique<kvDraw>();
    const std::string name = "kvDun" + std::to_string(number);
    makeDungeon(number, name.c_str(), *draw);
    Picture picture;
    RecordingCanvas canvas(picture);
    draw->render(canvas);
    return picture;
}

// The picture without its texts and without the lines of pens narrower
// than `thinnestPen` units.
Picture withoutTextOrThinLines(const Picture& picture, int thinnestPen) {
    Picture out;
    int penWidth = 1;
    for (const Picture::Record& r : picture.records()) {
        if (r.op == Picture::Op::PenWidth) {
            penWidth = r.a;
        }
        if (r.op == Picture::Op::TextOut ||
            (r.op == Picture::Op::LineTo && std::max(penWidth, 1) < thinnestPen)) {
            continue;
        }
        out.append(r);
    }
    return out;
}

QImage rasterImage(const Picture& picture, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        RasterCanvas canvas(image);
        picture.play(canvas);
    }
    return image;
}

struct Reader {
    const char* name;
    const char* program;
    // The narrowest pen, in canvas units, whose lines the reader draws.
    int thinnestPen;
    // Converts `wmf` to an image of width by height pixels, or returns an
    // error text.
    std::function<std::string(const QString& program, const QString& wmf, const QString& dir,
                              int width, int height, QImage& image)>
        convert;
};

void PrintTo(const Reader& r, std::ostream* out) {
    *out << r.name;
}

std::string run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return (program + ' ' + arguments.join(' ') +
                " failed: " + QString::fromLocal8Bit(process.readAllStandardError()))
            .toStdString();
    }
    return "";
}

std::string loadPng(const QString& file, QImage& image) {
    QImage read(file);
    if (read.isNull()) {
        return "no image in " + file.toStdString();
    }
    image = flattened(read);
    return "";
}

const Reader readers[] = {
    // libwmf's raster converter; without a size of its own it would draw at
    // 72 dots per inch, so the frame's size in pixels is given.
    {"wmf2gd", "wmf2gd", 1,
     [](const QString& program, const QString& wmf, const QString& dir, int width, int height,
        QImage& image) {
         const QString png = dir + "/wmf2gd.png";
         const std::string error = run(
             program, {"-t", "png", QStringLiteral("--maxwidth=%1").arg(width),
                       QStringLiteral("--maxheight=%1").arg(height), "--maxsize", "-o", png, wmf});
         return error.empty() ? loadPng(png, image) : error;
     }},
    // ImageMagick through libwmf, at 96 dots per inch. It cuts pen widths
    // down to whole points, so a one-unit pen (0.75 points) draws nothing
    // visible; and as its pixel centres lie on whole coordinates, it paints
    // every fill and pixel one pixel wider and taller.
    {"ImageMagick", "convert", 2,
     [](const QString& program, const QString& wmf, const QString& dir, int, int, QImage& image) {
         const QString png = dir + "/convert.png";
         const std::string error = run(program, {"+antialias", "-density", "96", wmf, png});
         return error.empty() ? loadPng(png, image) : error;
     }},
    // libwmf's SVG converter, its drawing rendered by Qt at the frame's size.
    {"wmf2svg", "wmf2svg", 1,
     [](const QString& program, const QString& wmf, const QString& dir, int width, int height,
        QImage& image) {
         const QString svg = dir + "/wmf2svg.svg";
         const std::string error = run(program, {"-o", svg, wmf});
         if (!error.empty()) {
             return error;
         }
         QSvgRenderer renderer(svg);
         if (!renderer.isValid()) {
             return "no SVG in " + svg.toStdString();
         }
         image = QImage(width, height, QImage::Format_RGB32);
         image.fill(Qt::white);
         QPainter painter(&image);
         renderer.render(&painter, QRectF(0, 0, width, height));
         return std::string();
     }},
};

class WmfReaders : public testing::TestWithParam<Reader> {
  protected:
    void SetUp() override {
        program_ = QStandardPaths::findExecutable(GetParam().program);
        if (program_.isEmpty()) {
            GTEST_SKIP() << GetParam().program
                         << " is not installed (bash scripts/deps.sh test installs it)";
        }
        ASSERT_TRUE(dir_.isValid());
    }

    // The reader's image of the picture, at the frame's size.
    QImage read(const Picture& picture, int width, int height) {
        const QString wmf = dir_.path() + "/picture.wmf";
        QFile file(wmf);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeWmf(picture, width, height));
        file.close();
        QImage image;
        const std::string error =
            GetParam().convert(program_, wmf, dir_.path(), width, height, image);
        EXPECT_EQ(error, "");
        EXPECT_EQ(image.size(), QSize(width, height));
        return image;
    }

    QString program_;
    QTemporaryDir dir_;
};

// Odd sizes and colours whose red and blue halves differ, so a swap shows;
// fills with swapped corners, fills and pixels at the frame's edges.
Picture smallPicture() {
    return record([](Canvas& c) {
        c.setBrushColor(rgb(192, 192, 192));
        c.fillRect({0, 0, 37, 23});
        c.setBrushColor(rgb(255, 0, 0));
        c.fillRect({3, 4, 10, 9});
        c.setBrushColor(rgb(0, 0, 255));
        c.fillRect({20, 15, 12, 8});
        c.setBrushColor(rgb(0, 160, 0));
        c.fillRect({1, 20, 2, 21});
        c.setBrushColor(rgb(255, 128, 0));
        c.fillRect({30, 0, 37, 3});
        c.setPixel(28, 12, rgb(255, 0, 255));
        c.setPixel(0, 22, rgb(0, 128, 255));
        c.setPixel(36, 22, rgb(0, 128, 255));
    });
}

TEST_P(WmfReaders, SmallPictureFillsAndPixelsLandWithinOnePixel) {
    const Picture picture = smallPicture();
    const QImage raster = rasterImage(picture, 37, 23);
    const QImage image = read(picture, 37, 23);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 1);
    EXPECT_EQ(d.unexplained, 0) << d.first;
    // The inside of each fill is exactly its colour.
    const struct {
        QRect inner;
        QRgb color;
    } fills[] = {{QRect(4, 5, 5, 3), qRgb(255, 0, 0)},
                 {QRect(13, 9, 6, 5), qRgb(0, 0, 255)},
                 {QRect(31, 1, 5, 1), qRgb(255, 128, 0)}};
    for (const auto& fill : fills) {
        for (int y = fill.inner.top(); y <= fill.inner.bottom(); ++y) {
            for (int x = fill.inner.left(); x <= fill.inner.right(); ++x) {
                EXPECT_EQ(palette.nearest(image.pixel(x, y)), palette.find(fill.color))
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_P(WmfReaders, PenLinesLandWithinTwoPixels) {
    const Picture picture = record([this](Canvas& c) {
        c.setBrushColor(rgb(255, 255, 255));
        c.fillRect({0, 0, 61, 41});
        const int widths[] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            if (widths[i] < GetParam().thinnestPen) {
                continue;
            }
            c.setPenWidth(widths[i]);
            c.setPenColor(i == 1 ? rgb(0, 0, 200) : rgb(200, 0, 0));
            c.moveTo(5 + 18 * i, 5);
            c.lineTo(5 + 18 * i, 35);
            c.lineTo(15 + 18 * i, 35);
            c.moveTo(6 + 18 * i, 5);
            c.lineTo(17 + 18 * i, 30);
        }
    });
    const QImage raster = rasterImage(picture, 61, 41);
    const QImage image = read(picture, 61, 41);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 2);
    EXPECT_EQ(d.unexplained, 0) << d.first;
}

// Where each text of the picture was placed, as the raster canvas lays it out.
std::vector<QRect> textBoxes(const Picture& picture) {
    std::vector<QRect> boxes;
    for (const Picture::Record& r : picture.records()) {
        if (r.op == Picture::Op::TextOut) {
            const std::string& text = picture.texts().at(static_cast<std::size_t>(r.c));
            boxes.emplace_back(r.a, r.b, static_cast<int>(8 * text.size()), 14);
        }
    }
    return boxes;
}

// Red glyphs appear in every text box and nowhere far from one; the glyphs
// themselves are each reader's own.
void expectTextNearItsPlace(const QImage& image, const std::vector<QRect>& boxes) {
    const int margin = 8;
    std::vector<int> redInBox(boxes.size(), 0);
    int strayRed = 0;
    std::string firstStray;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (!(qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100)) {
                continue;
            }
            bool near = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].adjusted(-margin, -margin, margin, margin).contains(x, y)) {
                    ++redInBox[i];
                    near = true;
                }
            }
            if (!near && strayRed++ == 0) {
                firstStray = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(strayRed, 0) << "red far from any text, first at " << firstStray;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].top() < image.height() - 6) {
            EXPECT_GE(redInBox[i], 4)
                << "no text near (" << boxes[i].x() << ", " << boxes[i].y() << ")";
        }
    }
}

TEST_P(WmfReaders, TextAppearsInItsColourWhereItWasPlaced) {
    const Picture picture = record([](Canvas& c) {
        c.setBrushColor(rgb(192, 192, 192));
        c.fillRect({0, 0, 201, 61});
        c.setBrushColor(rgb(255, 255, 255));
        c.setBrushStyle(BrushStyle::Clear);
        c.setFontHeight(14);
        c.setFontColor(rgb(255, 0, 0));
        c.textOut(10, 4, "kvDun12");
        c.textOut(120, 30, "17");
    });
    const QImage image = read(picture, 201, 61);
    ASSERT_FALSE(image.isNull());
    expectTextNearItsPlace(image, textBoxes(picture));
    // Transparent: the clear brush's white shows nowhere, not even behind
    // the glyphs.
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0);
}

TEST_P(WmfReaders, DrawingAwayFromTheEdgesKeepsItsPlace) {
    // Readers that fit the drawing's extent to the picture would blow these
    // two boxes up to the whole frame, were the frame not marked.
    const Picture picture = record([](Canvas& c) {
        c.setBrushColor(rgb(0, 0, 255));
        c.fillRect({10, 6, 14, 9});
        c.setBrushColor(rgb(255, 0, 0));
        c.fillRect({25, 12, 30, 20});
    });
    const QImage raster = rasterImage(picture, 37, 23);
    const QImage image = read(picture, 37, 23);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 1);
    EXPECT_EQ(d.unexplained, 0) << d.first;
}

TEST_P(WmfReaders, WholeMapLooksLikeTheBitmap) {
    const Picture map = mapPicture(12);
    // Without its texts, the map compares pixel for pixel, within the two
    // pixels by which the readers' pen lines differ.
    const Picture lines = withoutTextOrThinLines(map, GetParam().thinnestPen);
    const QImage raster = rasterImage(lines, 500, 680);
    const QImage image = read(lines, 500, 680);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 2);
    EXPECT_EQ(d.unexplained, 0) << d.first;

    // With them, the texts are red near where they were placed.
    expectTextNearItsPlace(read(map, 500, 680), textBoxes(map));
}

INSTANTIATE_TEST_SUITE_P(Installed, WmfReaders, testing::ValuesIn(readers),
                         [](const testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torvane::platform
