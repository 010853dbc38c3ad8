#include "pictures/model_file_bytes.h"

#include <stdexcept>
#include <string_view>

#include "drawing/sheet.h"
#include "model/map_files.h"
#include "pictures/map_names.h"

namespace torvane::exporting {

void requirePixelsPerCell(int pixelsPerCell) {
    if (pixelsPerCell < model::minPixelsPerCell || pixelsPerCell > model::maxPixelsPerCell) {
        throw std::invalid_argument("the pixels per cell must lie from 10 to 400");
    }
}

model::MapModel mapModelOf(std::int32_t number) {
    return model::buildMapModel(number, exportName(number));
}

platform::PixelRows mapCellsOf(const platform::PixelRows& sheet, int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    // The grid's corner in sheet units times PX per cell, rounded down.
    const int left = sheet::gridLeft * pixelsPerCell / sheet::unitsPerCell;
    const int top = sheet::gridTop * pixelsPerCell / sheet::unitsPerCell;
    const int width = model::gridColumns * pixelsPerCell;
    const int height = model::gridRows * pixelsPerCell;
    if (sheet.first == nullptr || sheet.width < left + width || sheet.height < top + height) {
        throw std::invalid_argument("the sheet is too small for the map's cells");
    }
    return {sheet.row(top) + left, width, height, sheet.stride};
}

std::string roomKeyFile(const model::MapModel& model, const model::Stocking& stocking) {
    const std::optional<contents::DungeonContents> contents = model::stockMap(model, stocking);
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
    return model::universalVtt(model, png, pixelsPerCell);
}

}  // namespace torvane::exporting
