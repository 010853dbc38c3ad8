#include "pictures/model_files.h"

#include <stdexcept>
#include <string>

#include "model/map_files.h"
#include "model/map_model.h"
#include "pictures/model_file_bytes.h"
#include "pictures/sheet_image.h"

namespace torvane::exporting {

namespace {

// The sheet played at pixelsPerCell / 20, as the PNG export plays it.
QImage sheetAt(const platform::Picture& picture, int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    return renderSheet(picture, pixelsPerCell / static_cast<double>(sheetUnitsPerCell));
}

// The sheet drawn at pixelsPerCell / 20, as the PNG export draws it, as far
// as the map's cells reach: the margins right of them and below them are
// never drawn (at 400 pixels a cell 27 MB of the 544 MB a whole sheet takes).
QImage cellsSheetAt(const kvDraw& draw, int pixelsPerCell) {
    QImage image = blankSheet(cellsSheetSize(pixelsPerCell));
    drawSheet(draw, image, pixelsPerCell / static_cast<double>(sheetUnitsPerCell));
    return image;
}

platform::PixelRows pixelsOf(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
            image.height(), image.bytesPerLine() / 4};
}

// The Universal VTT file with the sheet drawn at pixelsPerCell / 20 as far as
// the map's cells reach: straight into palette indices, a quarter of the
// bytes to write and to look at, each run of rows alike written and
// compressed once, or onto a 32-bit image when a text cannot be stamped into
// indices. The same file either way.
std::string tabletopFile(const model::MapModel& model, const kvDraw& draw, int pixelsPerCell) {
    const QSize size = cellsSheetSize(pixelsPerCell);
    if (const auto sheet = renderIndexedSheet(
            draw, size, pixelsPerCell / static_cast<double>(sheetUnitsPerCell), true)) {
        return universalVttFile(
            model,
            platform::IndexRows{sheet->indices.get(), sheet->width, sheet->height, sheet->width,
                                sheet->palette.data(), static_cast<int>(sheet->palette.size()),
                                sheet->rowsUp.empty() ? nullptr : sheet->rowsUp.data()},
            pixelsPerCell);
    }
    const QImage sheet = cellsSheetAt(draw, pixelsPerCell);
    return universalVttFile(model, pixelsOf(sheet), pixelsPerCell);
}

}  // namespace

QSize cellsSheetSize(int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    return {pixelsPerCell / 2 + model::gridColumns * pixelsPerCell,
            pixelsPerCell + model::gridRows * pixelsPerCell};
}

QImage mapCells(const platform::Picture& picture, int pixelsPerCell) {
    const QImage sheet = sheetAt(picture, pixelsPerCell);
    const platform::PixelRows cells = mapCellsOf(pixelsOf(sheet), pixelsPerCell);
    // Detached from the sheet, which goes when this returns.
    return QImage(reinterpret_cast<const uchar*>(cells.first), cells.width, cells.height,
                  sheet.bytesPerLine(), sheet.format())
        .copy();
}

QByteArray encodeFromModel(const platform::Picture& /*picture*/, PictureFormat format,
                           const ExportOptions& options) {
    if (options.map == nullptr) {
        throw std::invalid_argument("the map's drawing list is missing");
    }
    const model::MapModel model = mapModelOf(options.number);
    std::string text;
    if (isUniversalVtt(format)) {
        text = tabletopFile(model, *options.map, options.pixelsPerCell);
    } else if (format == PictureFormat::RoomKey) {
        text = roomKeyFile(model, {options.contents, options.level});
    } else {
        text = mapDataFile(model, {options.contents, options.level});
    }
    return QByteArray::fromStdString(text);
}

}  // namespace torvane::exporting
