/*
 * Turns wheel, pinch and mouse events into zoom changes, scroll bar positions and the click and
 * drag-out callbacks. One event filter serves both the view and the viewport around it, so
 * positions are first brought into viewport pixels. The zooming inputs all end in zoomKeeping,
 * which scrolls after the zoom has changed. The mouse branches share the press state, which a
 * pinch clears. The std::function members are called unchecked, so they must be set before events
 * arrive.
 */
#include "app/map_gestures.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "app/map_view.h"

namespace torvane::app {

namespace {

// One notch of a wheel.
constexpr int wheelStep = 120;

}  // namespace

MapGestures::MapGestures(QScrollArea* scroller, MapView* view)
    : QObject(view), scroller_(scroller), view_(view) {
    view_->installEventFilter(this);
    scroller_->viewport()->installEventFilter(this);
    scroller_->viewport()->grabGesture(Qt::PinchGesture);
    view_->setCursor(Qt::OpenHandCursor);
}

// Event positions are relative to the watched widget. With the view at (-30, -40), its point (100,
// 90) becomes (70, 50) in the viewport.
QPointF MapGestures::inViewport(QObject* watched, QPointF at) const {
    return watched == view_ ? at + QPointF(view_->pos()) : at;
}

// The sheet point is worked out at the old zoom, before anything moves. With the view at (-100,
// 0), zoom 2 and `at` (50, 40), it is (75, 20); at zoom 3 the horizontal scroll then becomes 75 *
// 3 - 50 = 175.
void MapGestures::zoomAbout(double zoom, QPointF at) {
    zoomKeeping(zoom, at, (at - QPointF(view_->pos())) / view_->zoom());
}

void MapGestures::zoomKeeping(double zoom, QPointF at, QPointF sheet) {
    setZoom(zoom);
    // Read back, because setZoom may clamp the value asked for; scrolling by the requested zoom
    // would then miss the point.
    const double after = view_->zoom();
    // The view lies at minus the scroll values in the viewport.
    const QPointF scroll = sheet * after - at;
    scroller_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(scroll.x())));
    scroller_->verticalScrollBar()->setValue(static_cast<int>(std::lround(scroll.y())));
}

// Handled events are both accepted and answered with true. Otherwise Qt would offer a wheel or
// mouse event on the view to its parent as well, and this filter would act on it twice.
bool MapGestures::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!(wheel->modifiers() & Qt::ControlModifier)) {
                return false;  // the scroll area scrolls
            }
            // Fine-grained wheels send less than a notch at a time: three turns of 50 add up to
            // 150, which makes one step and leaves 30.
            wheelRest_ += wheel->angleDelta().y();
            const QPointF at = inViewport(watched, wheel->position());
            while (std::abs(wheelRest_) >= wheelStep) {
                const int step = wheelRest_ > 0 ? 1 : -1;
                wheelRest_ -= step * wheelStep;
                // zoomStep goes from the view's current zoom, so each step must be applied before
                // the next is asked for.
                zoomAbout(zoomStep(step), at);
            }
            event->accept();
            return true;
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() != Qt::ZoomNativeGesture) {
                return false;
            }
            // The value is a change relative to the current zoom: 0.05 at zoom 2 gives 2.1.
            zoomAbout(view_->zoom() * (1 + gesture->value()),
                      inViewport(watched, gesture->position()));
            event->accept();
            return true;
        }
        case QEvent::Gesture: {
            auto* gestures = static_cast<QGestureEvent*>(event);
            auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
            if (pinch == nullptr) {
                return false;
            }
            // On a touchscreen the first finger also comes as a mouse press
            // and drag, which would pan the map under the pinch: a pinch
            // ends the press.
            pressedAt_.reset();
            panning_ = false;
            view_->setCursor(Qt::OpenHandCursor);
            // Each step's factor is against the step before; the gesture's
            // end repeats the last one, which is not another step. The map
            // point first under the fingers' midpoint stays under it, not
            // the point under it after the last step's whole-pixel scroll,
            // so a long pinch does not drift.
            const QPointF at = scroller_->viewport()->mapFromGlobal(pinch->centerPoint());
            if (pinch->state() == Qt::GestureStarted || !pinchAnchor_) {
                pinchAnchor_ = (at - QPointF(view_->pos())) / view_->zoom();
            }
            const bool step =
                pinch->state() == Qt::GestureStarted || pinch->state() == Qt::GestureUpdated;
            if (step && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) {
                zoomKeeping(view_->zoom() * pinch->scaleFactor(), at, *pinchAnchor_);
            }
            // A finished or cancelled pinch drops the anchor, so the next one takes its own.
            if (!step) {
                pinchAnchor_.reset();
            }
            gestures->accept(pinch);
            event->accept();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            // Kept in viewport pixels because the view itself moves while panning.
            pressedAt_ = inViewport(watched, mouse->position()).toPoint();
            scrollAtPress_ = QPoint(scroller_->horizontalScrollBar()->value(),
                                    scroller_->verticalScrollBar()->value());
            panning_ = false;
            event->accept();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton)) {
                return false;
            }
            const QPoint at = inViewport(watched, mouse->position()).toPoint();
            const QPoint moved = at - *pressedAt_;
            // Small movements are swallowed and still count as a click. Once panning has begun the
            // threshold no longer applies, even back at the starting point.
            if (!panning_ && moved.manhattanLength() < QApplication::startDragDistance()) {
                event->accept();
                return true;
            }
            if (!scroller_->viewport()->rect().contains(at)) {
                // Out of the map's area: the map goes with the cursor.
                pressedAt_.reset();
                // The press is cleared before the callback, so a later move or release finds none
                // and causes neither pan nor click.
                panning_ = false;
                view_->setCursor(Qt::OpenHandCursor);
                draggedOut();
                event->accept();
                return true;
            }
            panning_ = true;
            view_->setCursor(Qt::ClosedHandCursor);
            // Counted from the scroll at the press, not from the last move: 200 at the press and
            // 30 pixels to the right give 170.
            scroller_->horizontalScrollBar()->setValue(scrollAtPress_.x() - moved.x());
            scroller_->verticalScrollBar()->setValue(scrollAtPress_.y() - moved.y());
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !pressedAt_) {
                return false;
            }
            const bool click = !panning_;
            const QPoint at = inViewport(watched, mouse->position()).toPoint();
            pressedAt_.reset();
            panning_ = false;
            view_->setCursor(Qt::OpenHandCursor);
            if (click) {
                // Back from viewport pixels to the view's own.
                clicked(at - view_->pos());
            }
            event->accept();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace torvane::app
