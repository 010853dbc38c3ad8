// The bytes of a picture file in each format: bitmaps and PNG images played
// at a scale, metafiles, SVG drawings and PDF documents.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPageSize>
#include <cstdint>

#include "drawing/draw_list.h"

#include "pictures/picture_formats.h"
#include "platform/picture.h"
#include "platform/vector_formats.h"

namespace torvane::exporting {

// The papers a PDF document is made on: the name --paper takes, the name
// the window shows, and the size.
struct Paper {
    const char* name;
    const char* shownName;
    QPageSize::PageSizeId size;
};
inline constexpr Paper papers[] = {
    {"a4", "A4", QPageSize::A4},
    {"letter", "Letter", QPageSize::Letter},
};

// How a picture is laid out in its file, beyond its format.
struct ExportOptions {
    // Bitmaps and PNG images: pixels per sheet unit, above 0 and at most maxScale.
    double scale = 1.0;
    // PDF documents: fitted to one page, or at true scale tiled over pages.
    // The pages are labelled with the title, or the picture's description
    // when the title is empty.
    platform::PageOptions pages;
    // Universal VTT files: pixels per grid cell of the embedded picture,
    // minPixelsPerCell to maxPixelsPerCell.
    int pixelsPerCell = 100;
    // The formats written from the map model: the drawing list the picture
    // was recorded from (the map of `number`, with or without room numbers
    // and grid dots), which the caller keeps. Bitmaps and PNG images are
    // rendered from it, when it is given, rather than from the recording.
    const kvDraw* map = nullptr;
    std::int32_t number = 0;
    // The room key and the map data: stocked with the contents of `level`
    // (1 to 10), or bare without `contents`.
    bool contents = true;
    int level = 1;
    // PDF documents: the one-page dungeon (dungeon_page.h) on
    // pages.pageSize rather than the map alone, with the players' page too
    // when `playersPage`.
    bool dungeonPage = false;
    bool playersPage = false;
};

// The bytes of the file: a 24-bit Windows bitmap of the sheet, a placeable
// Windows metafile, a PNG image, an SVG drawing or a PDF document; or from
// the map model (options.map), a Universal VTT file, the room key or the
// map data. Bitmaps and
// PNG images of the same picture at the same scale hold the same pixels.
QByteArray encodePicture(const platform::Picture& picture, PictureFormat format,
                         const ExportOptions& options = {});

// Encodes the picture into `device`, as encodePicture describes. Throws when
// the picture cannot be encoded; a device that fails to write is left for
// the caller to report.
void encodePictureInto(QIODevice& device, const platform::Picture& picture, PictureFormat format,
                       const ExportOptions& options = {});

}  // namespace torvane::exporting
