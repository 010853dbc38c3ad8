#include "app/map_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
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

MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate) {
    MadeMap made{std::make_unique<kvDraw>(), std::make_unique<platform::Picture>()};
    made.picture->description = name;
    made.picture->creator = creatorText;
    generate(number, name.c_str(), *made.draw);
    made.picture->reserve(static_cast<std::size_t>(made.draw->commandCount) * 2);
    platform::RecordingCanvas canvas(*made.picture);
    made.draw->render(canvas);
    return made;
}

MadeMap makeMap(std::int32_t number, const std::string& name) {
    return makeMap(number, name, [](std::int32_t n, const char* mapName, kvDraw& draw) {
        makeDungeon(n, mapName, draw);
    });
}

QImage renderSheet(const platform::Picture& picture) {
    // 32 bits a pixel while painting; the bitmap writer stores 24.
    QImage image(sheetWidth, sheetHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::RasterCanvas canvas(image);
        picture.play(canvas);
    }
    return image;
}

QString extensionOf(PictureFormat format) {
    return format == PictureFormat::Metafile ? QStringLiteral(".wmf") : QStringLiteral(".bmp");
}

std::optional<PictureFormat> formatOfFileName(const QString& fileName) {
    for (PictureFormat format : {PictureFormat::Bitmap, PictureFormat::Metafile}) {
        if (fileName.endsWith(extensionOf(format), Qt::CaseInsensitive)) {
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

QByteArray encodePicture(const platform::Picture& picture, PictureFormat format) {
    if (format == PictureFormat::Metafile) {
        return platform::encodeWmf(picture, sheetWidth, sheetHeight);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(renderSheet(picture))) {
        throw std::runtime_error("the bitmap could not be encoded: " +
                                 writer.errorString().toStdString());
    }
    return bytes;
}

std::optional<QString> writePicture(const platform::Picture& picture, PictureFormat format,
                                    const QString& fileName) {
    const QString shown = QDir::toNativeSeparators(fileName);
    auto failed = [&](const QString& reason) {
        return QStringLiteral("Cannot write %1: %2").arg(shown, reason);
    };
    if (QFileInfo(fileName).isDir()) {
        return failed(QStringLiteral("it is a folder"));
    }
    const QByteArray bytes = encodePicture(picture, format);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return std::nullopt;
}

}  // namespace torvane::app
