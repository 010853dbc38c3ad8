/*
 * Builds the map's model and the files written from it. For a Universal VTT file, the sheet is
 * narrowed to the grid's cells without copying pixels, encoded as PNG and handed to the model's
 * writer. Both pixel formats share cellsRectOf, which checks the scale and the sheet's size before
 * any pointer is moved. The room key and map data need no pixels, only the model and its stocking.
 */
#include "pictures/model_file_bytes.h"

#include <stdexcept>
#include <string_view>

#include "drawing/sheet.h"
#include "model/map_files.h"
#include "pictures/map_names.h"

namespace torvane::exporting {

void requirePixelsPerCell(int pixelsPerCell) {
    // Both ends are allowed. The message spells the bounds out, so it has to change along with the
    // constants.
    if (pixelsPerCell < model::minPixelsPerCell || pixelsPerCell > model::maxPixelsPerCell) {
        throw std::invalid_argument("the pixels per cell must lie from 10 to 400");
    }
}

model::MapModel mapModelOf(std::int32_t number) {
    return model::buildMapModel(number, exportName(number));
}

namespace {

// Where the map's cells lie on a sheet of `width` by `height` pixels played
// at pixelsPerCell pixels a cell.
struct CellsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Integer division rounds the corner down: at 25 pixels a cell it lies at (12, 25). A sheet
// without pixels is refused with the same exception as one too small.
CellsRect cellsRectOf(bool sheetGiven, int width, int height, int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    // The grid's corner in sheet units times PX per cell, rounded down.
    const CellsRect cells{sheet::gridLeft * pixelsPerCell / sheet::unitsPerCell,
                          sheet::gridTop * pixelsPerCell / sheet::unitsPerCell,
                          model::gridColumns * pixelsPerCell, model::gridRows * pixelsPerCell};
    if (!sheetGiven || width < cells.left + cells.width || height < cells.top + cells.height) {
        throw std::invalid_argument("the sheet is too small for the map's cells");
    }
    return cells;
}

}  // namespace

platform::PixelRows mapCellsOf(const platform::PixelRows& sheet, int pixelsPerCell) {
    const CellsRect cells =
        cellsRectOf(sheet.first != nullptr, sheet.width, sheet.height, pixelsPerCell);
    // The stride stays the sheet's, since a step down still crosses a whole sheet row. The view is
    // valid only as long as the sheet's pixels.
    return {sheet.row(cells.top) + cells.left, cells.width, cells.height, sheet.stride};
}

platform::IndexRows mapCellsOf(const platform::IndexRows& sheet, int pixelsPerCell) {
    const CellsRect cells =
        cellsRectOf(sheet.first != nullptr, sheet.width, sheet.height, pixelsPerCell);
    // rowsUp moves down with the first row, so its entry 0 belongs to the view's top row; a null
    // stays null.
    return {sheet.first + cells.top * sheet.stride + cells.left,
            cells.width,
            cells.height,
            sheet.stride,
            sheet.palette,
            sheet.paletteSize,
            sheet.rowsUp != nullptr ? sheet.rowsUp + cells.top : nullptr};
}

std::string roomKeyFile(const model::MapModel& model, const model::Stocking& stocking) {
    const std::optional<contents::DungeonContents> contents = model::stockMap(model, stocking);
    // Without contents the key is written from the model alone, signalled by a null pointer.
    return model::roomKey(model, contents ? &*contents : nullptr);
}

std::string mapDataFile(const model::MapModel& model, const model::Stocking& stocking) {
    const std::optional<contents::DungeonContents> contents = model::stockMap(model, stocking);
    return model::mapJson(model, contents ? &*contents : nullptr);
}

std::string universalVttFile(const model::MapModel& model, const platform::PixelRows& sheet,
                             int pixelsPerCell) {
    const std::string png =
        platform::encodePng(mapCellsOf(sheet, pixelsPerCell), platform::PngCompression::RowCopies);
    // The same pixelsPerCell cut the picture, so the file's grid and its image agree.
    return model::universalVtt(model, png, pixelsPerCell);
}

std::string universalVttFile(const model::MapModel& model, const platform::IndexRows& sheet,
                             int pixelsPerCell) {
    const std::string png =
        platform::encodePng(mapCellsOf(sheet, pixelsPerCell), platform::PngCompression::RowCopies);
    return model::universalVtt(model, png, pixelsPerCell);
}

}  // namespace torvane::exporting
