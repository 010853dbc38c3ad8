// The palette PNG writer: files that decode, with independent readers, to
// exactly the pixels they were made from, at the fewest bits a pixel.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "platform/picture.h"
#include "platform/raster_canvas.h"

namespace torvane::platform {
namespace {

// The first differing pixel, as text, or "" when the images hold the same
// opaque pixels.
std::string firstDifference(const QImage& expected, const QImage& actual) {
    if (expected.size() != actual.size()) {
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height());
    }
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.pixel(x, y) & 0xFFFFFF) + " became " +
                       std::to_string(b.pixel(x, y) & 0xFFFFFF);
            }
        }
    }
    return "";
}

// An odd-sized image of `colours` colours, red and blue unequal so a swap
// shows, laid out in short runs and single pixels.
QImage imageOf(int width, int height, int colours, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int k = (x / 3 + y * 7 + x * y) % colours;
            image.setPixel(x, y, qRgb(k * 37 % 256, k % 251, 255 - k / 2));
        }
    }
    return image;
}

// Bit depth and colour type, from the header that follows the signature.
std::pair<int, int> depthAndType(const QByteArray& png) {
    return {static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25])};
}

TEST(PngWriter, DecodesToTheSamePixelsAtTheFewestBits) {
    struct Row {
        const char* name;
        QImage image;
        int bits;
        int colourType;  // 3 palette, 2 RGB
    };
    const Row rows[] = {
        {"one pixel", imageOf(1, 1, 1), 1, 3},
        {"two colours, odd width", imageOf(13, 5, 2), 1, 3},
        {"four colours", imageOf(7, 3, 4), 2, 3},
        {"five colours, like a map", imageOf(31, 9, 5), 4, 3},
        {"sixteen colours", imageOf(33, 17, 16), 4, 3},
        {"seventeen colours", imageOf(33, 17, 17), 8, 3},
        {"256 colours", imageOf(301, 40, 256), 8, 3},
        {"257 colours", imageOf(301, 40, 257), 8, 2},
        {"a 24-bit image", imageOf(19, 11, 5, QImage::Format_RGB888), 4, 3},
        {"a 32-bit image with alpha", imageOf(19, 11, 3, QImage::Format_ARGB32), 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray png = encodePng(row.image);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(depthAndType(png), std::make_pair(row.bits, row.colourType));
        const QImage decoded = QImage::fromData(png, "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(firstDifference(row.image, decoded), "");
    }
}

TEST(PngWriter, RefusesANullImage) {
    EXPECT_THROW(encodePng(QImage()), std::runtime_error);
}

// Maps at natural size and played again at other scales: the file holds
// exactly the raster's pixels, read back by Qt (libpng) and, when installed,
// by ImageMagick, and is smaller than Qt's own true-colour PNG of them.
QImage sheetAt(std::int32_t number, double scale) {
    auto draw = std::make_unique<kvDraw>();
    makeDungeon(number, ("kvDun" + std::to_string(number)).c_str(), *draw);
    Picture picture;
    RecordingCanvas recorder(picture);
    draw->render(recorder);
    QImage image(static_cast<int>(500 * scale + 0.999), static_cast<int>(680 * scale + 0.999),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        RasterCanvas canvas(image, scale);
        picture.play(canvas);
    }
    return image;
}

QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

TEST(PngWriter, MapsKeepEveryPixelAtEveryScale) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        std::int32_t number;
        double scale;
    };
    const Row rows[] = {{1, 1.0}, {42, 1.0}, {1000001, 1.0}, {12, 0.5}, {12, 2.0}, {777, 3.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE("map " + std::to_string(row.number) + " at " + std::to_string(row.scale));
        const QImage sheet = sheetAt(row.number, row.scale);
        const QByteArray png = encodePng(sheet);
        EXPECT_EQ(depthAndType(png), std::make_pair(4, 3)) << "five colours, four bits";
        EXPECT_EQ(firstDifference(sheet, QImage::fromData(png, "PNG")), "");
        EXPECT_LT(png.size(), qtPng(sheet).size());
        if (convert.isEmpty()) {
            continue;
        }
        const QString file = dir.filePath(QStringLiteral("map.png"));
        const QString back = dir.filePath(QStringLiteral("back.bmp"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(png), png.size());
        out.close();
        QProcess process;
        process.start(convert, {file, QStringLiteral("BMP3:") + back});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_EQ(firstDifference(sheet, QImage(back)), "") << "as ImageMagick reads it";
    }
}

// Rows written as copies of the row above and runs (PngCompression::RowCopies)
// decode to the same pixels as zlib's stream, with the same header and
// palette, across the cases where the copying has edges: runs at and past
// the longest copy, rows further apart than a copy reaches, literals over
// several blocks, and more colours than a palette holds.
PixelRows rowsOf(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
            image.height(), image.bytesPerLine() / 4};
}

QByteArray pngOf(const QImage& image, PngCompression compression) {
    const std::string png = encodePng(rowsOf(image), compression);
    return QByteArray(png.data(), static_cast<qsizetype>(png.size()));
}

// The chunk of `type`'s data, or empty.
QByteArray chunkOf(const QByteArray& png, const char* type) {
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const qsizetype length = qsizetype{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (png.mid(at + 4, 4) == type) {
            return png.mid(at + 8, length);
        }
        at += 12 + length;
    }
    return {};
}

// The image data of a PNG file (its rows, each after its filter byte) as
// zlib inflates it, checking the stream's Adler-32 as it goes; empty when it
// does not inflate whole to `size` bytes.
std::string inflated(const QByteArray& png, std::size_t size) {
    const QByteArray data = chunkOf(png, "IDAT");
    std::string rows(size, '\0');
    uLongf length = size;
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                   reinterpret_cast<const Bytef*>(data.constData()),
                   static_cast<uLong>(data.size())) != Z_OK ||
        length != size) {
        return {};
    }
    return rows;
}

// The bytes of the image data of a paletted file of the image's size at
// `bits` to a pixel.
std::size_t imageDataSize(const QImage& image, int bits) {
    const auto stride = (static_cast<std::size_t>(image.width()) * bits + 7) / 8;
    return (stride + 1) * static_cast<std::size_t>(image.height());
}

// Every row of a run of each length in `lengths`, in colours that change
// from run to run, each row `repeat` times over.
QImage runsImage(const std::vector<int>& lengths, int colours, int height, int repeat) {
    int width = 0;
    for (const int n : lengths) {
        width += n;
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        int k = y / repeat;
        for (const int n : lengths) {
            for (int i = 0; i < n; ++i, ++x) {
                const int c = k % colours;
                image.setPixel(x, y, qRgb(c * 37 % 256, c * 11 % 256, 255 - c));
            }
            ++k;
        }
    }
    return image;
}

QImage noiseImage(int width, int height, int colours) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int c = static_cast<int>(state >> 24) % colours;
            image.setPixel(x, y, qRgb(c * 37 % 256, c % 251, 255 - c / 2));
        }
    }
    return image;
}

TEST(PngRowCopies, DecodeToTheSamePixelsAsZlibsStream) {
    struct Row {
        const char* name;
        QImage image;
    };
    const Row rows[] = {
        {"one pixel", imageOf(1, 1, 1)},
        {"two colours, odd width", imageOf(13, 5, 2)},
        {"five colours, like a map", imageOf(31, 9, 5)},
        {"256 colours", imageOf(301, 40, 256)},
        {"257 colours, compressed by zlib", imageOf(301, 40, 257)},
        {"runs about the longest copy, eight bits",
         runsImage({1, 2, 3, 4, 257, 258, 259, 260, 261, 516, 517, 2}, 20, 9, 3)},
        {"runs about the longest copy, one bit",
         runsImage({3, 1029, 1030, 1031, 1032, 1033, 7}, 2, 5, 2)},
        {"rows further apart than a copy reaches", runsImage({33000, 5}, 20, 4, 2)},
        {"noise over several blocks", noiseImage(601, 700, 16)},
        {"a map at 100 pixels a cell", sheetAt(12, 5.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray copies = pngOf(row.image, PngCompression::RowCopies);
        const QByteArray deflated = pngOf(row.image, PngCompression::Deflate);
        EXPECT_EQ(chunkOf(copies, "IHDR"), chunkOf(deflated, "IHDR"));
        EXPECT_EQ(chunkOf(copies, "PLTE"), chunkOf(deflated, "PLTE"));
        const QImage decoded = QImage::fromData(copies, "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(firstDifference(row.image, decoded), "");
        if (depthAndType(copies).second == 3) {
            EXPECT_NE(inflated(copies, imageDataSize(row.image, depthAndType(copies).first)), "");
        }
    }
}

// A row of more than 2^24 bytes has its check summed another way (modulo
// 65521 at each stretch, not in 64 bits at the row's end); it is never
// copied from the row above, which lies beyond deflate's reach.
TEST(PngRowCopies, RowsOfMoreThanSixteenMegabytesKeepTheirCheck) {
    constexpr int width = (1 << 24) + 3;
    constexpr int height = 2;
    // Seventeen colours (eight bits a pixel), each first met in the order
    // of its index so the file keeps the indices: single pixels, then long
    // runs; the second row repeats the first.
    std::vector<std::uint32_t> palette;
    for (std::uint32_t k = 0; k < 17; ++k) {
        palette.push_back(k * 0x0F0E0Du);
    }
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, 16);
    for (std::uint8_t k = 0; k < 16; ++k) {
        indices[k] = k;
    }
    std::fill(indices.begin() + 40, indices.begin() + 5'000'000, 3);
    std::fill(indices.begin() + width - 2, indices.begin() + width, 5);
    std::copy(indices.begin(), indices.begin() + width, indices.begin() + width);
    const std::string png =
        encodePng(IndexRows{indices.data(), width, height, width, palette.data(), 17},
                  PngCompression::RowCopies);
    const QByteArray file(png.data(), static_cast<qsizetype>(png.size()));
    ASSERT_EQ(depthAndType(file), std::make_pair(8, 3));
    const std::string rows = inflated(file, (static_cast<std::size_t>(width) + 1) * height);
    ASSERT_FALSE(rows.empty());
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * (width + 1);
        EXPECT_EQ(rows[at], '\0');
        EXPECT_EQ(std::memcmp(rows.data() + at + 1,
                              indices.data() + static_cast<std::size_t>(y) * width, width),
                  0)
            << "row " << y;
    }
}

// A map drawn at a large scale is what the copies are for: a smaller file
// than zlib's, and the same one from the indices as from their colours.
TEST(PngRowCopies, AMapsIndicesGiveTheFileOfItsColours) {
    const QImage sheet = sheetAt(42, 5.0);
    const QByteArray fromColours = pngOf(sheet, PngCompression::RowCopies);
    EXPECT_LT(fromColours.size(), pngOf(sheet, PngCompression::Deflate).size());

    // The same pixels as indices into a palette in another order, with an
    // entry no pixel uses.
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const std::uint32_t colour = sheet.pixel(x, y) & 0xFFFFFFu;
            auto found = std::find(palette.begin(), palette.end(), colour);
            if (found == palette.end()) {
                palette.insert(palette.begin(), colour);
                found = palette.begin();
                for (std::uint8_t& index : indices) {
                    ++index;
                }
            }
            indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        }
    }
    palette.push_back(0x123456u);
    const IndexRows rows{indices.data(), sheet.width(),  sheet.height(),
                         sheet.width(),  palette.data(), static_cast<int>(palette.size())};
    const std::string fromIndices = encodePng(rows, PngCompression::RowCopies);
    EXPECT_EQ(QByteArray(fromIndices.data(), static_cast<qsizetype>(fromIndices.size())),
              fromColours);

    const IndexRows shortPalette{indices.data(), sheet.width(),  sheet.height(),
                                 sheet.width(),  palette.data(), 1};
    EXPECT_THROW(encodePng(shortPalette, PngCompression::RowCopies), std::invalid_argument);
}

// Rows held once for a run of rows alike (IndexRows::rowsUp) give the file
// of the same rows each held on its own, whichever the compression, and the
// bytes of the rows that are not held are never read: they hold an index
// outside the palette. The image starts below the first rows of the
// memory, its own first row alike one above it.
TEST(PngRowCopies, RowsHeldOnceGiveTheFileOfEveryRowHeld) {
    constexpr int width = 37;
    constexpr int height = 12;
    const std::uint32_t palette[] = {0xFFFFFFu, 0x102030u, 0xA0B0C0u};
    // Runs of rows (in memory, two rows above the image): rows 0 to 3, 4,
    // 5 to 10, 11 to 13.
    const std::vector<std::uint32_t> up = {0, 1, 2, 3, 0, 0, 1, 2, 3, 4, 5, 0, 1, 2};
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(width) * up.size(), 200);
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(width) * height);
    for (std::size_t y = 0; y < up.size(); ++y) {
        const std::size_t start = y - up[y];
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint8_t>((x / 5 + start) % 3);
            if (up[y] == 0) {
                memory[y * width + static_cast<std::size_t>(x)] = index;
            }
            if (y >= 2) {
                whole[(y - 2) * width + static_cast<std::size_t>(x)] = index;
            }
        }
    }
    const IndexRows held{
        memory.data() + 2 * width, width, height, width, palette, 3, up.data() + 2};
    const IndexRows every{whole.data(), width, height, width, palette, 3};
    EXPECT_TRUE(held.repeatsAbove(1) && !held.repeatsAbove(2) && held.repeatsAbove(4));
    for (const PngCompression compression : {PngCompression::RowCopies, PngCompression::Deflate}) {
        EXPECT_EQ(encodePng(held, compression), encodePng(every, compression));
    }
}

}  // namespace
}  // namespace torvane::platform
