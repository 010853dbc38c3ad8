#include "app/map_view.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "pictures/sheet_image.h"

namespace torvane::app {

// The window names the export library's maps, formats and files as its own.
using namespace exporting;

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::setDrawing(const kvDraw* draw) {
    draw_ = draw;
    // A new list may lie where an old one lay: its address tells nothing.
    // The image is kept, to be played over: a fresh one each Make costs the
    // system more than filling it.
    playedScale_ = 0;
    update();
}

void MapView::setZoom(double zoom) {
    zoom_ = zoom;
    resize(sheetSizeAt(zoom));
    update();
}

bool MapView::playIntoDevice(QPainter& painter, const QRegion& exposed) {
    // Only at one device pixel to a sheet unit, onto a 32-bit image that the
    // raster canvas writes straight into, at whole pixels.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine == nullptr ? nullptr : engine->paintDevice();
    if (target == nullptr || target->devType() != QInternal::Image || zoom_ != 1.0) {
        return false;
    }
    auto* image = static_cast<QImage*>(target);
    const QImage::Format format = image->format();
    const QTransform& toDevice = painter.deviceTransform();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || !image->isDetached() ||
        toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy())) {
        return false;
    }
    // What this paint is to show of the sheet, on the image: it must be one
    // rectangle from the sheet's top-left corner (the sheet is not scrolled;
    // the window may cut off its right or bottom edge), inside the part of
    // the image the paint may paint.
    const QPoint origin(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    QRegion shown =
        exposed.translated(origin) & QRect(origin, QSize(sheetWidth, sheetHeight)) & image->rect();
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty()) {
        shown &= clip;
    }
    const QRect part = shown.boundingRect();
    if (shown.rectCount() != 1 || part.topLeft() != origin) {
        return false;
    }
    const qsizetype stride = image->bytesPerLine();
    uchar* first = image->bits() + origin.y() * stride + origin.x() * 4;
    QImage sheet(first, part.width(), part.height(), stride, format);
    drawSheet(*draw_, sheet, 1.0);
    return true;
}

void MapView::paintEvent(QPaintEvent* event) {
    emit aboutToPaint();
    QPainter painter(this);
    if (draw_ == nullptr) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    // Played at the device's pixels, not scaled up from the sheet's: on a
    // screen of ratio 2 a sheet unit is two pixels of strokes and texts.
    const double ratio = painter.device()->devicePixelRatioF();
    const double scale = zoom_ * ratio;
    // A new map at natural size is played straight into the window, not into
    // an image of its own to be copied there: BM_WindowMake 1180 to 935 us
    // (medians of 5, four runs each, on a busy machine).
    if (playedScale_ != scale && playIntoDevice(painter, event->region())) {
        return;
    }
    if (playedScale_ != scale) {
        if (played_.size() == sheetSizeAt(scale)) {
            played_.setDevicePixelRatio(1);
            drawSheet(*draw_, played_, scale);
        } else {
            played_ = renderSheet(*draw_, scale);
        }
        played_.setDevicePixelRatio(ratio);
        playedScale_ = scale;
    }
    // The sheet covers its part of the view; only the rest is painted white.
    const QRect sheet(QPoint(0, 0), played_.deviceIndependentSize().toSize());
    const QRegion outside = QRegion(event->rect()).subtracted(QRegion(sheet));
    for (const QRect& r : outside) {
        painter.fillRect(r, Qt::white);
    }
    const QRectF shown = event->rect() & sheet;
    const QRectF source(shown.topLeft() * ratio, shown.size() * ratio);
    painter.drawImage(shown, played_, source);
}

}  // namespace torvane::app
