// The map view: shows a map's drawing list at its top-left corner, at natural
// size or zoomed, played at the screen's pixel density so that it stays sharp
// on every screen.
#pragma once

#include <QImage>
#include <QWidget>

#include "drawing/draw_list.h"

namespace torvane::app {

// It keeps only a pointer to the drawing list; its owner keeps the list alive
// and calls setDrawing again when it replaces it. A paint only plays what is
// stored.
class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);
    void setDrawing(const kvDraw* draw);
    const kvDraw* drawing() const { return draw_; }
    // The list is played again at the zoom, so that it stays sharp; the view
    // takes the size of the zoomed sheet.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

  signals:
    // Sent at the start of every paint, before the map is played.
    void aboutToPaint();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Plays the sheet straight into the image that the painter paints on,
    // when that is the window's 32-bit image at one pixel to a sheet unit and
    // the exposed part of the sheet is one rectangle from its top-left
    // corner; false, having painted nothing, otherwise.
    bool playIntoDevice(QPainter& painter, const QRegion& exposed);

    const kvDraw* draw_ = nullptr;
    double zoom_ = 1.0;
    // The map as last played, at the zoom and pixel ratio it was played at: a
    // zoomed sheet takes a while to play, and scrolling repaints often. A
    // scale of 0 when the list has been replaced since.
    QImage played_;
    double playedScale_ = 0;
};

}  // namespace torvane::app
