// The map sheet: its size and grid in sheet units, its size in pixels at a
// scale, and a picture or a drawing list drawn onto a white image of it.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "drawing/sheet.h"
#include "pictures/sheet_pixels.h"
#include "platform/picture.h"

namespace torvane::exporting {

// The sheet in sheet units, as drawing/sheet.h gives it.
constexpr int sheetWidth = sheet::width;
constexpr int sheetHeight = sheet::height;

// The size in pixels of the sheet played at `scale`: sheetPixelsAt as a QSize.
QSize sheetSizeAt(double scale);

// The picture played onto a white image, one sheet unit `scale` pixels wide
// (1: natural size, one pixel a sheet unit). At any scale the picture is played again, so
// strokes and texts stay sharp. Throws when the image cannot be allocated.
QImage renderSheet(const platform::Picture& picture, double scale = 1.0);

// The drawing list rendered onto a white image, as renderSheet of the picture
// recorded from it (the same pixels), without the recording: what bitmaps and
// PNG images of a map are made from. Throws as renderSheet does.
QImage renderSheet(const kvDraw& draw, double scale = 1.0);

// The drawing list rendered into palette indices on a white sheet at
// `scale`, as a PNG export takes it: a quarter of the memory a 32-bit image
// takes, and no indexing of its colours. Empty when a text of the list can
// only be painted onto 32-bit pixels (at scales other than 1). Throws as
// renderSheet does.
std::optional<raster::IndexedSheet> renderIndexedSheet(const kvDraw& draw, double scale = 1.0);
// The same as far as `size` reaches from the sheet's top-left corner; with
// `shareRows`, rows alike are written once (raster::Options::shareRows).
std::optional<raster::IndexedSheet> renderIndexedSheet(const kvDraw& draw, const QSize& size,
                                                       double scale, bool shareRows = false);

// The same onto an existing 32-bit image, whatever its pixels were: every
// pixel is set, the sheet's white where the list draws nothing.
void drawSheet(const kvDraw& draw, QImage& image, double scale);

// A 32-bit image of `size`, its pixels not set yet. Throws when it cannot
// be allocated.
QImage blankSheet(const QSize& size);

}  // namespace torvane::exporting
