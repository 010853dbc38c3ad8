// The paged picture formats: PDF files and printers, laid out either to fit
// one page or at true scale, tiled over as many pages as needed; and, from
// svg_writer.h, SVG drawings.
#pragma once

#include <QByteArray>
#include <QLineF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QSizeF>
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
    // At true scale: how much of the map neighbouring pages both print, for
    // taping them together (0: the pages meet edge to edge, unmarked). At
    // most half a page's printed map (largestOverlapMillimetres), so that a
    // page's strips shared with the pages before and after it never meet.
    double overlapMillimetres = 0;
    // Printed in the margin of every page, with the tile's position.
    QString title;
};

// One page of a tiled print: the part of the sheet it shows, in canvas units.
struct Tile {
    int column = 0;
    int row = 0;
    QRectF source;
};

// The label strip at the top of each page, in millimetres.
constexpr double labelMillimetres = 6.0;

// The part of a page of `paperMillimetres` (as turned) that the map is
// printed on: the page without its margins and the label strip.
QSizeF tileMillimetres(const QSizeF& paperMillimetres, const PageOptions& options);

// How a sheet of width by height canvas units falls on pages of printable
// size `pageMillimetres` (tileMillimetres). Fit to page gives one tile with
// the whole sheet. At true scale each tile holds whole canvas units, and
// neighbouring tiles share options.overlapMillimetres of the sheet, clamped
// to largestOverlapMillimetres.
std::vector<Tile> planTiles(int width, int height, const QSizeF& pageMillimetres,
                            const PageOptions& options);

// The largest overlap at true scale on pages of printable size
// `pageMillimetres`: half the printed map's width or height, the smaller.
double largestOverlapMillimetres(const QSizeF& pageMillimetres, const PageOptions& options);

// Where a tile shares a strip of the sheet with its neighbour on one side.
// Pages are taped in reading order: a page is cut along its left and top
// edges and laid over the page before it up to the line that marks that
// page's right or bottom strip, where the map repeats. So both marks of a
// seam lie on the shared strip's left or top edge.
struct Seam {
    enum class Side { Left, Top, Right, Bottom };
    Side side = Side::Left;
    int neighbourColumn = 0;
    int neighbourRow = 0;
    // The strip both tiles print, in canvas units.
    QRectF shared;
    // On the left and top, the tile's own edge: cut here. On the right and
    // bottom, where the neighbour's cut edge goes; the strip is covered by
    // the neighbour and carries its name.
    QLineF mark;
};

// The seams of tiles[index] with the tiles of its plan beside it; none
// where neighbours share nothing (no overlap).
std::vector<Seam> seamsOf(const std::vector<Tile>& tiles, std::size_t index);

// Paints the picture onto the pages of `device` (a QPdfWriter or a QPrinter,
// already set to options.pageSize and margins by paintPages itself), one page
// per tile. Returns false when the device cannot be painted on.
bool paintPages(QPagedPaintDevice& device, const Picture& picture, int width, int height,
                const PageOptions& options);

// The picture as a PDF document laid out by `options`; fonts are embedded.
QByteArray encodePdf(const Picture& picture, int width, int height, const PageOptions& options);

}  // namespace torvane::platform
