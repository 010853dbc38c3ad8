// The paged picture formats: PDF files and printers, laid out either to fit
// one page or at true scale, tiled over as many pages as needed; and, from
// svg_writer.h, SVG drawings.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QString>
#include <vector>

#include "platform/picture.h"
#include "platform/svg_writer.h"

namespace torvane::platform {

struct PageOptions {
    enum class Mode { FitToPage, TrueScale };
    Mode mode = Mode::FitToPage;
    // At true scale: the printed size of `unitsPerCell` canvas units.
    double cellMillimetres = 25.4;
    int unitsPerCell = 20;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    double marginMillimetres = 10.0;
    // Printed in the margin of every page, with the tile's position.
    QString title;
};

// One page of a tiled print: the part of the sheet it shows, in canvas units.
struct Tile {
    int column = 0;
    int row = 0;
    QRectF source;
};

// How a sheet of width by height canvas units falls on pages of printable
// size `pageMillimetres` (the page without its margins and the label strip).
// Fit to page gives one tile with the whole sheet.
std::vector<Tile> planTiles(int width, int height, const QSizeF& pageMillimetres,
                            const PageOptions& options);

// The label strip at the top of each page, in millimetres.
constexpr double labelMillimetres = 6.0;

// Paints the picture onto the pages of `device` (a QPdfWriter or a QPrinter,
// already set to options.pageSize and margins by paintPages itself), one page
// per tile. Returns false when the device cannot be painted on.
bool paintPages(QPagedPaintDevice& device, const Picture& picture, int width, int height,
                const PageOptions& options);

// The picture as a PDF document laid out by `options`; fonts are embedded.
QByteArray encodePdf(const Picture& picture, int width, int height, const PageOptions& options);

}  // namespace torvane::platform
