// The files written from the map model, in standard C++: the model of a map
// under its export name, and a Universal VTT file around the map's cells cut
// from the sheet's pixels. The desktop programs and the browser page write
// these files through the same code.
#pragma once

#include <cstdint>
#include <string>

#include "model/map_model.h"
#include "model/stocked_map.h"
#include "platform/png_pixels.h"

namespace torvane::exporting {

// Throws std::invalid_argument unless the pixels per cell of a Universal VTT
// picture lie from model::minPixelsPerCell to model::maxPixelsPerCell.
void requirePixelsPerCell(int pixelsPerCell);

// The model of the map of `number` (made afresh: the model is the same for
// every copy of the map), named by its export name.
model::MapModel mapModelOf(std::int32_t number);

// The map's cells (the grid of drawing/sheet.h) of a sheet played at
// pixelsPerCell pixels a cell: the grid's corner lies at pixel (PX / 2, PX), and
// with an odd PX the cells start at the pixel that holds it. A view of the
// sheet's pixels. Throws std::invalid_argument for a PX out of range or a
// sheet too small to hold the cells.
platform::PixelRows mapCellsOf(const platform::PixelRows& sheet, int pixelsPerCell);
// The same of a sheet drawn into palette indices.
platform::IndexRows mapCellsOf(const platform::IndexRows& sheet, int pixelsPerCell);

// The room key and the map data of the model, stocked as `stocking` says
// (std::invalid_argument for a level out of range).
std::string roomKeyFile(const model::MapModel& model, const model::Stocking& stocking);
std::string mapDataFile(const model::MapModel& model, const model::Stocking& stocking);

// The Universal VTT file of the model with the map's cells of `sheet` (the
// sheet played at pixelsPerCell / 20) as its PNG picture.
std::string universalVttFile(const model::MapModel& model, const platform::PixelRows& sheet,
                             int pixelsPerCell);
// The same with the sheet drawn into palette indices: the same file.
std::string universalVttFile(const model::MapModel& model, const platform::IndexRows& sheet,
                             int pixelsPerCell);

}  // namespace torvane::exporting
