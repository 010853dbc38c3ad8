#include "pictures/picture_encoding.h"

#include <QBuffer>
#include <QFileDevice>
#include <QImage>
#include <QImageWriter>
#include <stdexcept>
#include <string>

#include "pictures/dungeon_page.h"
#include "pictures/model_files.h"
#include "pictures/sheet_image.h"
#include "platform/png_writer.h"
#include "platform/wmf_writer.h"

namespace torvane::exporting {

namespace {

// Encodes a bitmap or PNG image of the picture into `device`, on a fresh
// image each time: keeping one per thread saved nothing measurable, as the C
// library hands a freed image's memory to the next one (BM_NumberToPixels
// 0.98 ms a map against 1.03 ms for BM_NumberToPixelsKeptImage on one
// thread, 0.35 to 0.45 against 0.43 to 0.50 ms on eight, on a busy machine;
// drawn from the list, 0.28 against 0.30 ms on one).
// The image is rendered from the drawing list when the caller gives it, and
// the recording played only when not: the same pixels either way.
void encodeRaster(QIODevice& device, const platform::Picture& picture, PictureFormat format,
                  const ExportOptions& options) {
    if (format == PictureFormat::Png && options.map != nullptr) {
        // Straight into palette indices where the texts allow it: the same
        // file, without a 32-bit image and its indexing.
        if (const auto sheet = renderIndexedSheet(*options.map, options.scale)) {
            const std::string png = platform::encodePng(platform::IndexRows{
                sheet->indices.get(), sheet->width, sheet->height, sheet->width,
                sheet->palette.data(), static_cast<int>(sheet->palette.size())});
            device.write(png.data(), static_cast<qint64>(png.size()));
            return;
        }
    }
    const QImage image = options.map != nullptr ? renderSheet(*options.map, options.scale)
                                                : renderSheet(picture, options.scale);
    if (format == PictureFormat::Png) {
        // A failed write is left for the caller to report, as below.
        device.write(platform::encodePng(image));
        return;
    }
    QImageWriter writer(&device, "bmp");
    if (!writer.write(image)) {
        // A file that fails to write is the file's to report (the checked
        // file's device never tells the encoder).
        const auto* file = qobject_cast<const QFileDevice*>(&device);
        if (file != nullptr && file->error() != QFileDevice::NoError) {
            return;
        }
        throw std::runtime_error("the bitmap could not be encoded: " +
                                 writer.errorString().toStdString());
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

}  // namespace

void encodePictureInto(QIODevice& device, const platform::Picture& picture, PictureFormat format,
                       const ExportOptions& options) {
    if (isRaster(format)) {
        encodeRaster(device, picture, format, options);
        return;
    }
    if (isFromModel(format)) {
        device.write(encodeFromModel(picture, format, options));
        return;
    }
    if (format == PictureFormat::Pdf && options.dungeonPage) {
        device.write(encodeDungeonPage(picture, options));
        return;
    }
    const QByteArray bytes = encodeVector(picture, format, options);
    device.write(bytes);
}

QByteArray encodePicture(const platform::Picture& picture, PictureFormat format,
                         const ExportOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    encodePictureInto(buffer, picture, format, options);
    return bytes;
}

}  // namespace torvane::exporting
