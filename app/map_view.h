// The map view: shows a recorded picture at its top-left corner, at natural
// size or zoomed, played again at the screen's pixel density so that it stays
// sharp on every screen.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/picture.h"

namespace torvane::app {

// It keeps only a pointer to the picture; its owner keeps the picture alive
// and calls setPicture again when it replaces it. A paint only replays what
// is stored.
class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);
    void setPicture(const platform::Picture* picture);
    const platform::Picture* picture() const { return picture_; }
    // The picture is played again at the zoom, so that it stays sharp; the
    // view takes the size of the zoomed sheet.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

  signals:
    // Sent at the start of every paint, before the picture is replayed.
    void aboutToPaint();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const platform::Picture* picture_ = nullptr;
    double zoom_ = 1.0;
    // The picture as last played, at the zoom and pixel ratio it was played
    // at: a zoomed sheet takes a while to play, and scrolling repaints often.
    // A scale of 0 when the picture has been replaced since.
    QImage played_;
    double playedScale_ = 0;
};

}  // namespace torvane::app
