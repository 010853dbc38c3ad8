// What the hands do to the map: Ctrl and the wheel, or a pinch, zoom about
// the point under the cursor; a drag pans it under the hand cursor, and a
// drag out of the map hands the map to whatever it is dropped on; a click
// is a click on the map.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <functional>
#include <optional>

class QScrollArea;

namespace torvane::app {

class MapView;

class MapGestures : public QObject {
    Q_OBJECT
  public:
    // Watches the view and the scroll area's viewport it lies in.
    MapGestures(QScrollArea* scroller, MapView* view);

    // Sets the view's zoom (the window's zoom, clamped to its range).
    std::function<void(double zoom)> setZoom;
    // The next zoom level above (+1) or below (-1) the view's.
    std::function<double(int step)> zoomStep;
    // A click at a point of the view.
    std::function<void(QPoint at)> clicked;
    // The map dragged out of the map's area.
    std::function<void()> draggedOut;

    // Zooms to `zoom` keeping the map's point under `at` (viewport pixels)
    // where it is, as far as the scroll bars reach.
    void zoomAbout(double zoom, QPointF at);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointF inViewport(QObject* watched, QPointF at) const;
    // Zooms to `zoom` with the sheet's point `sheet` (sheet units) under `at`.
    void zoomKeeping(double zoom, QPointF at, QPointF sheet);

    QScrollArea* scroller_;
    MapView* view_;
    // Where the left button went down (viewport pixels) and the scroll then.
    std::optional<QPoint> pressedAt_;
    QPoint scrollAtPress_;
    bool panning_ = false;
    // The sheet's point under a touchscreen pinch's midpoint when it began.
    std::optional<QPointF> pinchAnchor_;
    // What is left of a wheel's turns below one step.
    int wheelRest_ = 0;
};

}  // namespace torvane::app
