/*
 * Lays a recorded picture out on pages and paints it, for printers and PDF files alike. planTiles
 * cuts the sheet into rectangles in canvas units, seamsOf finds where such rectangles overlap, and
 * paintPages plays the whole picture once per tile, shifted and clipped so that just that tile
 * shows. Page sizes are in millimetres, tiles and seams in canvas units, drawing in device dots.
 * paintPages sets the page layout first, since tiles and scale are computed from what the device
 * then reports; encodePdf wraps it around a memory buffer.
 */
#include "platform/vector_formats.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "platform/painter_canvas.h"

namespace torvane::platform {

namespace {

// Both numbers must be positive because they become divisors: unitsPerCell in millimetresPerUnit,
// and the size of a unit in unitsAlong. Otherwise planTiles falls back to a single tile.
bool tiled(const PageOptions& options) {
    return options.mode == PageOptions::Mode::TrueScale && options.cellMillimetres > 0 &&
           options.unitsPerCell > 0;
}

double millimetresPerUnit(const PageOptions& options) {
    return options.cellMillimetres / options.unitsPerCell;
}

// Whole canvas units a page holds along a side, at least one so a tiny page
// still ends.
double unitsAlong(double millimetres, const PageOptions& options) {
    // Rounding down keeps a tile inside the page: 190 mm at 25.4 mm per 20 units (1.27 mm a unit)
    // is 149.6, so 149 units. The lower limit of one also covers a side that is zero or negative.
    return std::max(1.0, std::floor(millimetres / millimetresPerUnit(options)));
}

// Where the tiles along a side of `length` units start: each holds `span`
// units and starts `step` after the one before, until one reaches the end.
std::vector<double> startsAlong(int length, double span, double step) {
    // `step` must be positive or the loop would not end; planTiles ensures this by limiting the
    // overlap to half a span. Each start is a multiple of `step`, not a running sum, so rounding
    // errors do not pile up. With length 400, span 149 and step 139 the starts are 0, 139 and 278,
    // as 278 + 149 passes the end. A length of zero gives no starts.
    std::vector<double> starts;
    for (double start = 0; start < length; start = static_cast<double>(starts.size()) * step) {
        starts.push_back(start);
        if (start + span >= length) {
            break;
        }
    }
    return starts;
}

}  // namespace

QSizeF tileMillimetres(const QSizeF& paperMillimetres, const PageOptions& options) {
    const double margins = 2 * options.marginMillimetres;
    // paintPages takes the same label strip off the device's own paint rectangle, so the two must
    // change together for a plan made from this size to match the printed pages.
    return {paperMillimetres.width() - margins,
            paperMillimetres.height() - margins - labelMillimetres};
}

double largestOverlapMillimetres(const QSizeF& pageMillimetres, const PageOptions& options) {
    if (!tiled(options)) {
        return 0;
    }
    // One limit serves both directions, hence the shorter side. With at most half a span shared,
    // tiles two apart start at least a full span apart and cannot overlap. For 149 by 213 units at
    // 1.27 mm the limit is 149 * 1.27 / 2, about 94.6 mm.
    return std::min(unitsAlong(pageMillimetres.width(), options),
                    unitsAlong(pageMillimetres.height(), options)) *
           millimetresPerUnit(options) / 2;
}

std::vector<Tile> planTiles(int width, int height, const QSizeF& pageMillimetres,
                            const PageOptions& options) {
    if (!tiled(options)) {
        return {Tile{0, 0, QRectF(0, 0, width, height)}};
    }
    const double unitsAcross = unitsAlong(pageMillimetres.width(), options);
    const double unitsDown = unitsAlong(pageMillimetres.height(), options);
    // The overlap in canvas units; anything but a positive number is none.
    const double overlapMillimetres =
        options.overlapMillimetres > 0
            ? std::min(options.overlapMillimetres,
                       largestOverlapMillimetres(pageMillimetres, options))
            : 0.0;
    // This need not be a whole number: 10 mm at 1.27 mm a unit is about 7.87 units, so the second
    // column of 149-unit tiles starts near 141.13.
    const double overlap = overlapMillimetres / millimetresPerUnit(options);
    const std::vector<double> xs = startsAlong(width, unitsAcross, unitsAcross - overlap);
    const std::vector<double> ys = startsAlong(height, unitsDown, unitsDown - overlap);
    std::vector<Tile> tiles;
    // Row by row, so that the index is the page order that paintPages prints. The last column and
    // row are trimmed to the sheet: a start of 278 on a width of 400 leaves 122 units, not 149.
    for (std::size_t row = 0; row < ys.size(); ++row) {
        for (std::size_t column = 0; column < xs.size(); ++column) {
            const double x = xs[column];
            const double y = ys[row];
            tiles.push_back(
                {static_cast<int>(column), static_cast<int>(row),
                 QRectF(x, y, std::min(unitsAcross, width - x), std::min(unitsDown, height - y))});
        }
    }
    return tiles;
}

std::vector<Seam> seamsOf(const std::vector<Tile>& tiles, std::size_t index) {
    std::vector<Seam> seams;
    if (index >= tiles.size()) {
        return seams;
    }
    const Tile& tile = tiles[index];
    struct Neighbour {
        Seam::Side side;
        int column;
        int row;
    };
    const Neighbour neighbours[] = {{Seam::Side::Left, tile.column - 1, tile.row},
                                    {Seam::Side::Top, tile.column, tile.row - 1},
                                    {Seam::Side::Right, tile.column + 1, tile.row},
                                    {Seam::Side::Bottom, tile.column, tile.row + 1}};
    // Neighbours are looked up by column and row, so a tile at the sheet's edge finds none there
    // and gets no seam on that side.
    for (const Neighbour& n : neighbours) {
        for (const Tile& other : tiles) {
            if (other.column != n.column || other.row != n.row) {
                continue;
            }
            // Tiles that merely touch have an empty intersection and so no seam. With tiles at 0
            // to 149 and 139 to 288 the strip is 139 to 149, and both tiles get their mark at 139.
            const QRectF shared = tile.source & other.source;
            if (shared.isEmpty()) {
                break;
            }
            const bool across = n.side == Seam::Side::Left || n.side == Seam::Side::Right;
            const QLineF mark = across ? QLineF(shared.topLeft(), shared.bottomLeft())
                                       : QLineF(shared.topLeft(), shared.topRight());
            seams.push_back({n.side, n.column, n.row, shared, mark});
            break;
        }
    }
    return seams;
}

namespace {

// A sheet position in the page's label, to a tenth of a unit.
double labelled(double units) {
    // A start of 141.126 is printed as 141.1.
    return std::round(units * 10) / 10;
}

// Draws a tile's seams: the lines where to cut and where to lay the
// neighbour, and the neighbour's name on a strip it covers. `toDots` takes
// the sheet's units to the page's device units.
void paintSeams(QPainter& painter, const std::vector<Seam>& seams, const QTransform& toDots,
                double dotsPerMillimetre, const QFont& font) {
    // Thin lines in a colour the map does not use; a cut is a solid line,
    // where a neighbour goes a dashed one.
    const QColor ink(0, 110, 220);
    QPen pen(ink, 0.25 * dotsPerMillimetre);
    // Qt's default square cap would lengthen every dash by a pen width and narrow the gaps by as
    // much.
    pen.setCapStyle(Qt::FlatCap);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    for (const Seam& seam : seams) {
        const bool cut = seam.side == Seam::Side::Left || seam.side == Seam::Side::Top;
        pen.setStyle(cut ? Qt::SolidLine : Qt::CustomDashLine);
        if (!cut) {
            // Qt counts dash lengths in pen widths, here 0.25 mm, so a change of the pen's width
            // changes the dashes too.
            pen.setDashPattern({12, 8});  // 3 mm dashes, 2 mm apart
        }
        painter.setPen(pen);
        painter.drawLine(toDots.map(seam.mark));
        if (cut) {
            continue;
        }
        const QRectF strip = toDots.mapRect(seam.shared);
        const QString name = QStringLiteral("column %1, row %2")
                                 .arg(seam.neighbourColumn + 1)
                                 .arg(seam.neighbourRow + 1);
        const bool upright = seam.side == Seam::Side::Right;
        // Only where the strip is thick enough to hold the name.
        const double thickness = upright ? strip.width() : strip.height();
        const double length = upright ? strip.height() : strip.width();
        // Both sides are in device dots, because the metrics were made for the painter's device.
        if (metrics.height() > thickness || metrics.horizontalAdvance(name) > length) {
            continue;
        }
        painter.save();
        painter.translate(strip.center());
        if (upright) {
            painter.rotate(-90);
        }
        // The box is centred on the origin, which now lies at the strip's centre, so the same box
        // serves the turned and the unturned name.
        const QRectF box(-length / 2, -thickness / 2, length, thickness);
        painter.drawText(box, Qt::AlignCenter, name);
        painter.restore();
    }
}

}  // namespace

bool paintPages(QPagedPaintDevice& device, const Picture& picture, int width, int height,
                const PageOptions& options) {
    device.setPageSize(options.pageSize);
    device.setPageMargins(QMarginsF(options.marginMillimetres, options.marginMillimetres,
                                    options.marginMillimetres, options.marginMillimetres),
                          QPageLayout::Millimeter);
    // Read back from the device after both setters, so the plan follows the layout in force rather
    // than the one asked for.
    const QRectF page = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QSizeF printable(page.width(), page.height() - labelMillimetres);
    const std::vector<Tile> tiles = planTiles(width, height, printable, options);

    // Device units per millimetre.
    const double dotsPerMillimetre = device.logicalDpiX() / 25.4;
    double unitsToDots = 0;
    if (options.mode == PageOptions::Mode::FitToPage) {
        // The smaller ratio makes both sides fit: 400 by 300 units on 190 by 271 mm gives 0.475 mm
        // a unit, not 0.903.
        unitsToDots =
            std::min(printable.width() / width, printable.height() / height) * dotsPerMillimetre;
    } else {
        unitsToDots = options.cellMillimetres / options.unitsPerCell * dotsPerMillimetre;
    }
    const double labelDots = labelMillimetres * dotsPerMillimetre;

    QPainter painter(&device);
    if (!painter.isActive()) {
        return false;
    }
    QFont labelFont(PainterCanvas::fontFamily());
    labelFont.setPointSizeF(8);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = tiles[i];
        // The device starts on its first page, so a new one is asked for just before the second
        // and later tiles. A failure here leaves the earlier pages painted.
        if (i > 0 && !device.newPage()) {
            return false;
        }
        // The map, clipped to its tile, below the label strip.
        painter.save();
        QTransform transform;
        transform.translate(0, labelDots);
        transform.scale(unitsToDots, unitsToDots);
        // Qt applies these steps to a point in reverse: the tile's corner moves to the origin,
        // then units become dots, then the map drops below the label. At 1200 dpi and 1.27 mm a
        // unit the scale is 60, so unit 149 of a tile starting at 139 lands 600 dots across.
        transform.translate(-tile.source.x(), -tile.source.y());
        painter.setTransform(transform);
        // Set after the transform, because the clip is given in canvas units.
        painter.setClipRect(tile.source);
        {
            PainterCanvas canvas(painter);
            picture.play(canvas);
        }
        painter.restore();
        const std::vector<Seam> seams = seamsOf(tiles, i);
        if (!seams.empty()) {
            painter.save();
            // The painter is back in device dots and without the tile's clip, whose edge runs
            // through the cut lines; the transform is therefore passed along to map the seams.
            paintSeams(painter, seams, transform, dotsPerMillimetre, labelFont);
            painter.restore();
        }

        painter.setFont(labelFont);
        painter.setPen(Qt::black);
        QString label = options.title;
        if (tiles.size() > 1) {
            // The numbers are filled in before the text joins the title, so a percent sign in the
            // title is left alone.
            label += QStringLiteral("   page %1 of %2: column %3, row %4 (sheet %5,%6 to %7,%8)")
                         .arg(i + 1)
                         .arg(tiles.size())
                         .arg(tile.column + 1)
                         .arg(tile.row + 1)
                         .arg(labelled(tile.source.left()))
                         .arg(labelled(tile.source.top()))
                         .arg(labelled(tile.source.right()))
                         .arg(labelled(tile.source.bottom()));
        }
        // Four fifths of the strip's height, which keeps 1.2 mm clear between the label and the
        // map.
        painter.drawText(QRectF(0, 0, page.width() * dotsPerMillimetre, labelDots * 0.8),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    return true;
}

QByteArray encodePdf(const Picture& picture, int width, int height, const PageOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Must precede paintPages, which derives its dots per millimetre from the device's
        // resolution.
        writer.setResolution(1200);
        writer.setTitle(options.title);
        writer.setCreator(QString::fromStdString(picture.creator));
        if (!paintPages(writer, picture, width, height, options)) {
            // An empty array is the caller's sign of failure; whatever reached the buffer is
            // dropped.
            return {};
        }
    }
    return bytes;
}

}  // namespace torvane::platform
