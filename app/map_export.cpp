#include "app/map_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "generator/dungeon.h"
#include "platform/raster_canvas.h"
#include "platform/wmf_writer.h"

namespace torvane::app {

std::int32_t readDungeonNumber(QByteArrayView latin1) {
    qsizetype i = 0;
    const qsizetype n = latin1.size();
    auto byteAt = [&](qsizetype k) { return static_cast<unsigned char>(latin1[k]); };
    while (i < n && (byteAt(i) == 32 || (byteAt(i) >= 9 && byteAt(i) <= 13))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (byteAt(i) == '+' || byteAt(i) == '-')) {
        negative = byteAt(i) == '-';
        ++i;
    }
    // Unsigned arithmetic wraps by definition; the conversion back to a signed
    // 32-bit value is modular in C++20.
    std::uint32_t value = 0;
    while (i < n && byteAt(i) >= '0' && byteAt(i) <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(byteAt(i) - '0');
        ++i;
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t readDungeonNumber(const QString& text) {
    // toLatin1 turns characters beyond Latin-1 into '?', which is neither
    // white space nor a digit, just as the character itself.
    const QByteArray bytes = text.toLatin1();
    return readDungeonNumber(QByteArrayView(bytes));
}

std::string mapName(std::int32_t number) {
    return exportName(number) + ".gif";
}

std::string exportName(std::int32_t number) {
    return "kvDun" + std::to_string(number);
}

std::unique_ptr<kvDraw> copyWithout(const kvDraw& draw, LeaveOut leaveOut) {
    auto copy = std::make_unique<kvDraw>();
    for (int slot = 0; slot < std::min(draw.colorCount, kvDraw::maxColors); ++slot) {
        copy->addColor(draw.red[slot], draw.green[slot], draw.blue[slot]);
    }
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    int textCommands = 0;
    for (int i = 0; i < count; ++i) {
        textCommands += draw.code[i] >= codeTextBase ? 1 : 0;
    }
    // The credit line and the map name are the last two texts; those before
    // them are the room numbers.
    const int roomNumbers = std::max(textCommands - 2, 0);

    auto appendAsIs = [&copy](int code, int i, const kvDraw& from) {
        const int n = copy->commandCount++;
        copy->code[n] = static_cast<std::int16_t>(code);
        copy->x[n] = from.x[i];
        copy->y[n] = from.y[i];
        copy->color[n] = from.color[i];
        copy->width[n] = from.width[i];
    };
    // Code 2 draws nothing and sets nothing, but keeps its point.
    constexpr int codeNothing = 2;
    int textsSeen = 0;
    for (int i = 0; i < count; ++i) {
        const int code = draw.code[i];
        bool drop = false;
        if (code == codePixel) {
            drop = leaveOut.gridDots;
        } else if (code >= codeTextBase) {
            drop = leaveOut.roomNumbers && textsSeen < roomNumbers;
            ++textsSeen;
        }
        if (drop) {
            // A line or a box starts from the point of the command before it.
            // The generator always puts a move there, but should a left-out
            // command be that point, a command that draws nothing keeps it.
            const int next = i + 1 < count ? int{draw.code[i + 1]} : int{codeMove};
            if (next == codeLine || next == codeBox) {
                appendAsIs(codeNothing, i, draw);
            }
            continue;
        }
        if (code >= codeTextBase) {
            const int k = code - codeTextBase;
            if (k < kvDraw::maxTexts && draw.texts[k]) {
                copy->addText(draw.x[i], draw.y[i], draw.texts[k].get(), draw.color[i]);
            } else {
                // A text code without its text draws nothing in the original either.
                appendAsIs(codeNothing, i, draw);
            }
            continue;
        }
        appendAsIs(code, i, draw);
    }
    return copy;
}

MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate,
                LeaveOut leaveOut) {
    MadeMap made{std::make_unique<kvDraw>(), std::make_unique<platform::Picture>()};
    made.picture->description = name;
    made.picture->creator = creatorText;
    generate(number, name.c_str(), *made.draw);
    if (!leaveOut.nothing()) {
        made.draw = copyWithout(*made.draw, leaveOut);
    }
    made.picture->reserve(static_cast<std::size_t>(made.draw->commandCount) * 2);
    platform::RecordingCanvas canvas(*made.picture);
    made.draw->render(canvas);
    return made;
}

MadeMap makeMap(std::int32_t number, const std::string& name, LeaveOut leaveOut) {
    return makeMap(
        number, name,
        [](std::int32_t n, const char* mapName, kvDraw& draw) { makeDungeon(n, mapName, draw); },
        leaveOut);
}

QSize sheetSizeAt(double scale) {
    // A hair below the product first, so that a scale such as 0.7, which is
    // not exact in binary, gives 476 rows and not 477.
    auto scaled = [scale](int units) { return static_cast<int>(std::ceil(units * scale - 1e-9)); };
    return {std::max(scaled(sheetWidth), 1), std::max(scaled(sheetHeight), 1)};
}

namespace {

void requireScale(double scale) {
    if (!(scale > 0 && scale <= maxScale)) {
        throw std::invalid_argument("the scale must lie above 0 and at most 20");
    }
}

// A white image of the sheet's size at `scale`, 32 bits a pixel while
// painting (the bitmap writer stores 24).
QImage whiteSheet(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::runtime_error("there is not enough memory for a picture of " +
                                 std::to_string(size.width()) + " by " +
                                 std::to_string(size.height()) + " pixels");
    }
    image.fill(Qt::white);
    return image;
}

void play(const platform::Picture& picture, QImage& image, double scale) {
    platform::RasterCanvas canvas(image, scale);
    picture.play(canvas);
}

// Encodes a bitmap or PNG image of the picture into `device`. The image is
// kept per thread between pictures of one size, up to 32 MB: a batch writes
// thousands of them, and a fresh image each time costs the system more than
// the painting. Throws when the image cannot be encoded; a device that fails
// to write is left for the caller to report.
void encodeRaster(QIODevice& device, const platform::Picture& picture, PictureFormat format,
                  double scale) {
    requireScale(scale);
    constexpr qsizetype keptBytes = 32 << 20;
    thread_local QImage kept;
    const QSize size = sheetSizeAt(scale);
    QImage fresh;
    QImage* image = &kept;
    if (qsizetype{size.width()} * size.height() * 4 > keptBytes) {
        fresh = whiteSheet(size);
        image = &fresh;
    } else if (kept.size() != size) {
        kept = whiteSheet(size);
    } else {
        kept.fill(Qt::white);
    }
    play(picture, *image, scale);
    const bool png = format == PictureFormat::Png;
    QImageWriter writer(&device, png ? "png" : "bmp");
    if (!writer.write(*image)) {
        const auto* file = qobject_cast<const QFileDevice*>(&device);
        if (file != nullptr && file->error() != QFileDevice::NoError) {
            return;
        }
        throw std::runtime_error(std::string(png ? "the PNG image" : "the bitmap") +
                                 " could not be encoded: " + writer.errorString().toStdString());
    }
}

// The bytes of a metafile, SVG drawing or PDF document.
QByteArray encodeVector(const platform::Picture& picture, PictureFormat format,
                        const ExportOptions& options) {
    const QString title = QString::fromStdString(picture.description);
    if (format == PictureFormat::Metafile) {
        return platform::encodeWmf(picture, sheetWidth, sheetHeight);
    }
    if (format == PictureFormat::Svg) {
        return platform::encodeSvg(picture, sheetWidth, sheetHeight, title);
    }
    platform::PageOptions pages = options.pages;
    if (pages.title.isEmpty()) {
        pages.title = title;
    }
    pages.unitsPerCell = sheetUnitsPerCell;
    QByteArray pdf = platform::encodePdf(picture, sheetWidth, sheetHeight, pages);
    if (pdf.isEmpty()) {
        throw std::runtime_error("the PDF document could not be made");
    }
    return pdf;
}

// Encodes the picture into `device`, as encodePicture describes.
void encodeInto(QIODevice& device, const platform::Picture& picture, PictureFormat format,
                const ExportOptions& options) {
    if (isRaster(format)) {
        encodeRaster(device, picture, format, options.scale);
        return;
    }
    const QByteArray bytes = encodeVector(picture, format, options);
    device.write(bytes);
}

}  // namespace

QImage renderSheet(const platform::Picture& picture, double scale) {
    requireScale(scale);
    QImage image = whiteSheet(sheetSizeAt(scale));
    play(picture, image, scale);
    return image;
}

QString extensionOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Metafile:
            return QStringLiteral(".wmf");
        case PictureFormat::Png:
            return QStringLiteral(".png");
        case PictureFormat::Svg:
            return QStringLiteral(".svg");
        case PictureFormat::Pdf:
            return QStringLiteral(".pdf");
        case PictureFormat::Bitmap:
            break;
    }
    return QStringLiteral(".bmp");
}

std::optional<PictureFormat> formatOfFileName(const QString& fileName) {
    for (PictureFormat format : allFormats) {
        if (fileName.endsWith(extensionOf(format), Qt::CaseInsensitive)) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<PictureFormat> formatNamed(const QString& name) {
    for (PictureFormat format : allFormats) {
        if (name.compare(extensionOf(format).mid(1), Qt::CaseInsensitive) == 0) {
            return format;
        }
    }
    return std::nullopt;
}

QString withExtension(const QString& fileName, PictureFormat format) {
    if (fileName.endsWith(extensionOf(format), Qt::CaseInsensitive)) {
        return fileName;
    }
    return fileName + extensionOf(format);
}

QByteArray encodePicture(const platform::Picture& picture, PictureFormat format,
                         const ExportOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    encodeInto(buffer, picture, format, options);
    return bytes;
}

std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName, const ExportOptions& options) {
    const QString shown = QDir::toNativeSeparators(fileName);
    auto failed = [&](const QString& reason) {
        return QStringLiteral("Cannot write %1: %2").arg(shown, reason);
    };
    if (QFileInfo(fileName).isDir()) {
        return failed(QStringLiteral("it is a folder"));
    }
    // The file is encoded straight into the save file, which replaces the
    // old one only on commit: whatever fails before, the old file stays. An
    // exception from the encoder drops the save file with it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(file.errorString());
    }
    encodeInto(file, picture, format, options);
    if (file.error() != QFileDevice::NoError) {
        QString reason = file.errorString();
        // A buffered write that fails midway (a full disk, a file-size limit)
        // is reported as an unknown error; the flush that commit() then tries
        // names the system's reason. commit() refuses to complete after a
        // write error and drops the temporary file, so the old file stays.
        file.commit();
        if (reason == QLatin1String("Unknown error") && !file.errorString().isEmpty()) {
            reason = file.errorString();
        }
        return failed(reason);
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return std::nullopt;
}

}  // namespace torvane::app
