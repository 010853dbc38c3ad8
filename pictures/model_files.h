// The files written from the map model: a Universal VTT file (the walls and
// doors with the map's picture), the room key and the map data.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "pictures/picture_encoding.h"
#include "platform/picture.h"

namespace torvane::exporting {

// The map's cells (the grid of drawing/sheet.h) of the picture played at
// `pixelsPerCell` pixels a cell: exactly those pixels of the PNG image that
// `export N FILE.png --cell PX` writes, PX a cell. With an odd PX the
// grid's corner falls on half a pixel; the image then starts at the pixel
// that holds it. Throws std::invalid_argument for a PX out of range.
QImage mapCells(const platform::Picture& picture, int pixelsPerCell);

// The part of the sheet at `pixelsPerCell` / 20 that a Universal VTT file's
// picture is cut from: from the sheet's top-left corner to the right and
// lower edges of the map's cells, PX / 2 + 24 PX by PX + 32 PX pixels.
QSize cellsSheetSize(int pixelsPerCell);

// The bytes of a file in `format`, one of the formats written from the map
// model, for `options.map` and `options.number`; the picture embedded in a
// Universal VTT file is drawn from options.map, with the same pixels as the
// picture recorded from it. Throws std::invalid_argument when options.map is
// not set or the pixels per cell are out of range.
QByteArray encodeFromModel(const platform::Picture& picture, PictureFormat format,
                           const ExportOptions& options);

}  // namespace torvane::exporting
