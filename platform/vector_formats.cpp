#include "platform/vector_formats.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "platform/painter_canvas.h"

namespace torvane::platform {

std::vector<Tile> planTiles(int width, int height, const QSizeF& pageMillimetres,
                            const PageOptions& options) {
    if (options.mode == PageOptions::Mode::FitToPage || options.cellMillimetres <= 0 ||
        options.unitsPerCell <= 0) {
        return {Tile{0, 0, QRectF(0, 0, width, height)}};
    }
    const double millimetresPerUnit = options.cellMillimetres / options.unitsPerCell;
    // Whole canvas units per page, at least one so a tiny page still ends.
    const double unitsAcross =
        std::max(1.0, std::floor(pageMillimetres.width() / millimetresPerUnit));
    const double unitsDown =
        std::max(1.0, std::floor(pageMillimetres.height() / millimetresPerUnit));
    const int columns = static_cast<int>(std::ceil(width / unitsAcross));
    const int rows = static_cast<int>(std::ceil(height / unitsDown));
    std::vector<Tile> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double x = column * unitsAcross;
            const double y = row * unitsDown;
            tiles.push_back(
                {column, row,
                 QRectF(x, y, std::min(unitsAcross, width - x), std::min(unitsDown, height - y))});
        }
    }
    return tiles;
}

bool paintPages(QPagedPaintDevice& device, const Picture& picture, int width, int height,
                const PageOptions& options) {
    device.setPageSize(options.pageSize);
    device.setPageMargins(QMarginsF(options.marginMillimetres, options.marginMillimetres,
                                    options.marginMillimetres, options.marginMillimetres),
                          QPageLayout::Millimeter);
    const QRectF page = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QSizeF printable(page.width(), page.height() - labelMillimetres);
    const std::vector<Tile> tiles = planTiles(width, height, printable, options);

    // Device units per millimetre.
    const double dotsPerMillimetre = device.logicalDpiX() / 25.4;
    double unitsToDots = 0;
    if (options.mode == PageOptions::Mode::FitToPage) {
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
        if (i > 0 && !device.newPage()) {
            return false;
        }
        // The map, clipped to its tile, below the label strip.
        painter.save();
        QTransform transform;
        transform.translate(0, labelDots);
        transform.scale(unitsToDots, unitsToDots);
        transform.translate(-tile.source.x(), -tile.source.y());
        painter.setTransform(transform);
        painter.setClipRect(tile.source);
        {
            PainterCanvas canvas(painter);
            picture.play(canvas);
        }
        painter.restore();

        painter.setFont(labelFont);
        painter.setPen(Qt::black);
        QString label = options.title;
        if (tiles.size() > 1) {
            label += QStringLiteral("   page %1 of %2: column %3, row %4 (sheet %5,%6 to %7,%8)")
                         .arg(i + 1)
                         .arg(tiles.size())
                         .arg(tile.column + 1)
                         .arg(tile.row + 1)
                         .arg(tile.source.left())
                         .arg(tile.source.top())
                         .arg(tile.source.right())
                         .arg(tile.source.bottom());
        }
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
        writer.setResolution(1200);
        writer.setTitle(options.title);
        writer.setCreator(QString::fromStdString(picture.creator));
        if (!paintPages(writer, picture, width, height, options)) {
            return {};
        }
    }
    return bytes;
}

}  // namespace torvane::platform
