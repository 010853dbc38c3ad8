// The files written from the map model: a Universal VTT file (the walls and
// doors with the map's picture), the room key and the map data.
#pragma once

#include <QByteArray>
#include <QImage>

#include "pictures/picture_encoding.h"
#include "platform/picture.h"

namespace torvane::exporting {

// The map's cells (the grid of drawing/sheet.h) of the picture played at
// `pixelsPerCell` pixels a cell: exactly those pixels of the PNG image that
// `export N FILE.png --cell PX` writes, PX a cell. With an odd PX the
// grid's corner falls on half a pixel; the image then starts at the pixel
// that holds it. Throws std::invalid_argument for a PX out of range.
QImage mapCells(const platform::Picture& picture, int pixelsPerCell);

// The bytes of a file in `format`, one of the formats written from the map
// model, for `options.map` and `options.number`; the picture is the one
// embedded in a Universal VTT file. Throws std::invalid_argument when
// options.map is not set or the pixels per cell are out of range.
QByteArray encodeFromModel(const platform::Picture& picture, PictureFormat format,
                           const ExportOptions& options);

}  // namespace torvane::exporting
