#include "app/map_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "export/sheet_image.h"

namespace torvane::app {

// The window names the export library's maps, formats and files as its own.
using namespace exporting;

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::setPicture(const platform::Picture* picture) {
    picture_ = picture;
    // A new picture may lie where an old one lay: its address tells nothing.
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

void MapView::paintEvent(QPaintEvent* event) {
    emit aboutToPaint();
    QPainter painter(this);
    if (picture_ == nullptr) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    // Played at the device's pixels, not scaled up from the sheet's: on a
    // screen of ratio 2 a sheet unit is two pixels of strokes and texts.
    const double ratio = painter.device()->devicePixelRatioF();
    const double scale = zoom_ * ratio;
    if (playedScale_ != scale) {
        if (played_.size() == sheetSizeAt(scale)) {
            played_.setDevicePixelRatio(1);
            played_.fill(Qt::white);
            playOnto(*picture_, played_, scale);
        } else {
            played_ = renderSheet(*picture_, scale);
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
