#include "export/model_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>
#include <stdexcept>
#include <string>

#include "export/map_names.h"
#include "export/sheet_image.h"
#include "model/map_files.h"
#include "model/map_model.h"

namespace torvane::exporting {

namespace {

void requirePixelsPerCell(int pixelsPerCell) {
    if (pixelsPerCell < model::minPixelsPerCell || pixelsPerCell > model::maxPixelsPerCell) {
        throw std::invalid_argument("the pixels per cell must lie from 10 to 400");
    }
}

// The sheet played at pixelsPerCell / 20, as the PNG export plays it.
QImage sheetAt(const platform::Picture& picture, int pixelsPerCell) {
    requirePixelsPerCell(pixelsPerCell);
    return renderSheet(picture, pixelsPerCell / static_cast<double>(sheetUnitsPerCell));
}

// The map's cells of such a sheet: a view of the sheet's pixels, valid while
// the sheet is. The grid's corner, sheet (10, 20), lies at (PX / 2, PX).
QImage cellsOf(const QImage& sheet, int pixelsPerCell) {
    const int left = pixelsPerCell / 2;
    const int top = pixelsPerCell;
    return QImage(sheet.constBits() + static_cast<qsizetype>(top) * sheet.bytesPerLine() +
                      static_cast<qsizetype>(left) * 4,
                  model::gridColumns * pixelsPerCell, model::gridRows * pixelsPerCell,
                  sheet.bytesPerLine(), sheet.format());
}

// The image with a colour table when it has at most 256 colours (a map has
// five): the same pixels in a quarter of the bytes, which the PNG writer
// encodes several times faster. Otherwise the image as it is.
QImage paletted(const QImage& image) {
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull()) {
        return image;
    }
    QList<QRgb> table;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        QRgb last = 0;
        uchar lastIndex = 0;
        bool known = false;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            if (!known || c != last) {
                qsizetype i = table.indexOf(c);
                if (i < 0) {
                    if (table.size() == 256) {
                        return image;
                    }
                    table.push_back(c);
                    i = table.size() - 1;
                }
                last = c;
                lastIndex = static_cast<uchar>(i);
                known = true;
            }
            out[x] = lastIndex;
        }
    }
    indexed.setColorTable(table);
    return indexed;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Light compression: half the default's time for a file about twice as
    // large (some 200 KB at 100 pixels a cell).
    writer.setQuality(80);
    if (!writer.write(image)) {
        throw std::runtime_error("the PNG image could not be encoded: " +
                                 writer.errorString().toStdString());
    }
    return bytes;
}

}  // namespace

QImage mapCells(const platform::Picture& picture, int pixelsPerCell) {
    const QImage sheet = sheetAt(picture, pixelsPerCell);
    // Detached from the sheet, which goes when this returns.
    return cellsOf(sheet, pixelsPerCell).copy();
}

QByteArray encodeFromModel(const platform::Picture& picture, PictureFormat format,
                           const ExportOptions& options) {
    if (options.map == nullptr) {
        throw std::invalid_argument("the map's drawing list is missing");
    }
    const model::MapModel model =
        model::buildMapModel(*options.map, options.number, exportName(options.number));
    std::string text;
    if (isUniversalVtt(format)) {
        const QImage sheet = sheetAt(picture, options.pixelsPerCell);
        const QByteArray png = pngOf(paletted(cellsOf(sheet, options.pixelsPerCell)));
        text = model::universalVtt(model, std::string_view(png.constData(), png.size()),
                                   options.pixelsPerCell);
    } else if (format == PictureFormat::RoomKey) {
        text = model::roomKey(model);
    } else {
        text = model::mapJson(model);
    }
    return QByteArray::fromStdString(text);
}

}  // namespace torvane::exporting
