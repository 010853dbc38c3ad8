#include "pictures/model_files.h"

#include <stdexcept>
#include <string>

#include "model/map_files.h"
#include "model/map_model.h"
#include "pictures/map_names.h"
#include "pictures/sheet_image.h"
#include "platform/png_writer.h"

namespace torvane::exporting {

namespace {

void requirePixelsPerCell(int pixelsPerCell) {
    if (pixelsPerCell < model::minPixelsPerCell || pixelsPerCell > model::maxPixelsPerCell) {
        throw std::invalid_argument("the pixels per cell must lie from 10 to 400");
    }
}

// The sheet played at pixelsPerCell / 20, as the PNG export plays it.
QImage sheetAt(const platform::Picture& picture, int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    return renderSheet(picture, pixelsPerCell / static_cast<double>(sheetUnitsPerCell));
}

// The map's cells of such a sheet: a view of the sheet's pixels, valid while
// the sheet is. The grid's corner, sheet (10, 20), lies at (PX / 2, PX).
QImage cellsOf(const QImage& sheet, int pixelsPerCell) {
    const int left = pixelsPerCell / 2;
    const int top = pixelsPerCell;
    return QImage(sheet.constBits() + static_cast<qsizetype>(top) * sheet.bytesPerLine() +
                      static_cast<qsizetype>(left) * 4,
                  model::gridColumns * pixelsPerCell, model::gridRows * pixelsPerCell,
                  sheet.bytesPerLine(), sheet.format());
}

}  // namespace

QImage mapCells(const platform::Picture& picture, int pixelsPerCell) {
    const QImage sheet = sheetAt(picture, pixelsPerCell);
    // Detached from the sheet, which goes when this returns.
    return cellsOf(sheet, pixelsPerCell).copy();
}

QByteArray encodeFromModel(const platform::Picture& picture, PictureFormat format,
                           const ExportOptions& options) {
    if (options.map == nullptr) {
        throw std::invalid_argument("the map's drawing list is missing");
    }
    const model::MapModel model = model::buildMapModel(options.number, exportName(options.number));
    std::string text;
    if (isUniversalVtt(format)) {
        const QImage sheet = sheetAt(picture, options.pixelsPerCell);
        const QByteArray png = platform::encodePng(cellsOf(sheet, options.pixelsPerCell));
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
