#include "export/model_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <stdexcept>
#include <string>

#include "export/map_names.h"
#include "export/sheet_image.h"
#include "model/map_files.h"
#include "model/map_model.h"

namespace torvane::exporting {

QImage mapCells(const platform::Picture& picture, int pixelsPerCell) {
    if (pixelsPerCell < model::minPixelsPerCell || pixelsPerCell > model::maxPixelsPerCell) {
        throw std::invalid_argument("the pixels per cell must lie from 10 to 400");
    }
    const double scale = pixelsPerCell / static_cast<double>(sheetUnitsPerCell);
    const QImage sheet = renderSheet(picture, scale);
    // The grid's corner, sheet (10, 20), lies at (PX / 2, PX) pixels.
    const int left = pixelsPerCell / 2;
    const int top = pixelsPerCell;
    // A view of the sheet's pixels, not a copy; the PNG writer reads it.
    QImage cells(sheet.constBits() + static_cast<qsizetype>(top) * sheet.bytesPerLine() +
                     static_cast<qsizetype>(left) * 4,
                 model::gridColumns * pixelsPerCell, model::gridRows * pixelsPerCell,
                 sheet.bytesPerLine(), sheet.format());
    // Detached from the sheet, which goes when this returns.
    return cells.copy();
}

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        throw std::runtime_error("the PNG image could not be encoded: " +
                                 writer.errorString().toStdString());
    }
    return bytes;
}

}  // namespace

QByteArray encodeFromModel(const platform::Picture& picture, PictureFormat format,
                           const ExportOptions& options) {
    if (options.map == nullptr) {
        throw std::invalid_argument("the map's drawing list is missing");
    }
    const model::MapModel model =
        model::buildMapModel(*options.map, options.number, exportName(options.number));
    std::string text;
    if (isUniversalVtt(format)) {
        const QByteArray png = pngOf(mapCells(picture, options.pixelsPerCell));
        text = model::universalVtt(model, std::string_view(png.constData(), png.size()),
                                   options.pixelsPerCell);
    } else if (format == PictureFormat::RoomKey) {
        text = model::roomKey(model);
    } else {
        text = model::mapJson(model);
    }
    return QByteArray::fromStdString(text);
}

}  // namespace torvane::exporting
