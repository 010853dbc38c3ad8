// The map under the hands: Ctrl and the wheel, or a pinch, zoom about the
// point under the cursor; a drag pans it under the hand cursor; the arrow
// keys scroll it when it has the focus; and a drag out of the map carries a
// PNG file of the map on show, the very file torvane-cli export writes.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <memory>
#include <tuple>
#include <utility>

#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

class GesturesTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_->startDrag = [this](std::unique_ptr<QMimeData> data) {
            dragged_.push_back(std::move(data));
        };
        showWindow();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        settle();
        made_.clear();
    }
    MapView* view() const { return child<MapView>("PaintBox1"); }
    QScrollArea* scroller() const { return child<QScrollArea>("MapScroller"); }
    QWidget* viewport() const { return scroller()->viewport(); }
    QPoint scroll() const {
        return {scroller()->horizontalScrollBar()->value(),
                scroller()->verticalScrollBar()->value()};
    }
    // The point of the sheet, in sheet units, under a point of the viewport.
    QPointF sheetUnder(QPointF at) const { return (at - QPointF(view()->pos())) / view()->zoom(); }
    // Sent to the view under the point, or to the viewport around it.
    void wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers, bool toView = true) {
        const QPointF local = toView ? at - QPointF(view()->pos()) : at;
        QWheelEvent event(local, viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(toView ? static_cast<QWidget*>(view()) : viewport(), &event);
        settle();
    }

    std::vector<std::unique_ptr<QMimeData>> dragged_;
};

TEST_F(GesturesTest, CtrlAndTheWheelZoomAboutThePointUnderTheCursor) {
    window_->resize(700, 600);
    settle();
    window_->ZoomInClick();  // 1.25: the sheet is larger than the viewport
    settle();
    struct Step {
        QPointF at;  // in the viewport
        int delta;
        double zoom;
    };
    const Step steps[] = {
        {{200, 150}, 120, 1.5},  {{350, 300}, 120, 2.0},   {{10, 400}, 240, 4.0},
        {{300, 200}, -120, 3.0}, {{123.5, 77}, -120, 2.0}, {{250, 250}, -60, 2.0},
        {{250, 250}, -60, 1.5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.zoom);
        const QPointF before = sheetUnder(step.at);
        wheel(step.at, step.delta, Qt::ControlModifier);
        EXPECT_EQ(view()->zoom(), step.zoom);
        // The same point of the map stays under the cursor, within a pixel.
        const QPointF moved = (sheetUnder(step.at) - before) * view()->zoom();
        EXPECT_LE(std::abs(moved.x()), 1.0) << moved.x();
        EXPECT_LE(std::abs(moved.y()), 1.0) << moved.y();
    }
    // Without Ctrl the wheel scrolls.
    const QPoint scrolled = scroll();
    wheel({200, 200}, -120, Qt::NoModifier, false);
    EXPECT_EQ(view()->zoom(), 1.5);
    EXPECT_GT(scroll().y(), scrolled.y());
    EXPECT_TRUE(made_.empty()) << "zooming makes no map";
}

TEST_F(GesturesTest, APinchZoomsAboutItsCentre) {
    window_->resize(700, 600);
    window_->ZoomInClick();
    settle();
    const QPointF at(300, 250);
    const QPointF before = sheetUnder(at);
    const QPointF local = at - QPointF(view()->pos());
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              local, local, viewport()->mapToGlobal(at), 0.6, QPointF());
    QApplication::sendEvent(view(), &pinch);
    settle();
    EXPECT_DOUBLE_EQ(view()->zoom(), 1.25 * 1.6);
    const QPointF moved = (sheetUnder(at) - before) * view()->zoom();
    EXPECT_LE(std::abs(moved.x()), 1.0);
    EXPECT_LE(std::abs(moved.y()), 1.0);
}

// A touchscreen pinch: two fingers on the map spreading apart zoom it about
// the point midway between them, which stays under them within a pixel at
// every step, however many steps; the first finger, which also comes as a
// mouse drag, does not pan the map meanwhile, and the gesture's end adds no
// step of its own.
TEST_F(GesturesTest, TwoFingersSpreadingOnATouchscreenZoomAboutTheirMidpoint) {
    window_->resize(700, 600);
    window_->ZoomInClick();
    window_->ZoomInClick();  // 1.5: the sheet is larger than the viewport both ways
    settle();
    // Ours to delete, which also takes it off Qt's list of devices.
    const std::unique_ptr<QPointingDevice> device(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    QPointingDevice* screen = device.get();
    const QPointF centre(300, 250);  // in the viewport
    const QPointF before = sheetUnder(centre);
    auto apart = [&](int half) {
        return std::pair{(centre - QPointF(half, 0)).toPoint(),
                         (centre + QPointF(half, 0)).toPoint()};
    };
    auto [left, right] = apart(20);
    QTest::touchEvent(viewport(), screen).press(0, left).press(1, right);
    // The recogniser measures each step against the one before, from the
    // first move on: 30 to 60 pixels either side doubles the zoom.
    for (int half = 30; half <= 60; half += 5) {
        SCOPED_TRACE(half);
        std::tie(left, right) = apart(half);
        QTest::touchEvent(viewport(), screen).move(0, left).move(1, right);
        EXPECT_NEAR(view()->zoom(), 1.5 * half / 30, 1e-9);
        const QPointF moved = (sheetUnder(centre) - before) * view()->zoom();
        EXPECT_LE(std::abs(moved.x()), 1.0) << moved.x();
        EXPECT_LE(std::abs(moved.y()), 1.0) << moved.y();
    }
    QTest::touchEvent(viewport(), screen).release(0, left).release(1, right);
    settle();
    EXPECT_NEAR(view()->zoom(), 3.0, 1e-9);
    const QPointF moved = (sheetUnder(centre) - before) * view()->zoom();
    EXPECT_LE(std::abs(moved.x()), 1.0) << moved.x();
    EXPECT_LE(std::abs(moved.y()), 1.0) << moved.y();
    EXPECT_EQ(view()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(made_.empty()) << "zooming makes no map";
}

TEST_F(GesturesTest, ADragPansTheMapUnderAClosedHand) {
    window_->ZoomInClick();
    window_->ZoomInClick();
    window_->ZoomInClick();  // 2
    settle();
    EXPECT_EQ(view()->cursor().shape(), Qt::OpenHandCursor);
    scroller()->horizontalScrollBar()->setValue(100);
    scroller()->verticalScrollBar()->setValue(200);
    const QPoint start = view()->mapFrom(viewport(), QPoint(300, 300));
    QTest::mousePress(view(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view(), start + QPoint(-40, -90));
    EXPECT_EQ(view()->cursor().shape(), Qt::ClosedHandCursor);
    // The view has moved under the cursor: the next point is from where it is now.
    const QPoint next = view()->mapFrom(viewport(), QPoint(300 - 50, 300 - 120));
    QTest::mouseMove(view(), next);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, next);
    EXPECT_EQ(scroll(), QPoint(150, 320));
    EXPECT_EQ(view()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(dragged_.empty()) << "a drag within the map only pans it";
}

TEST_F(GesturesTest, TheArrowKeysScrollTheMapWhenItHasTheFocus) {
    window_->ZoomInClick();
    window_->ZoomInClick();
    settle();
    scroller()->setFocus();
    ASSERT_TRUE(processUntil([this] { return QApplication::focusWidget() == scroller(); }));
    const QPoint start = scroll();
    QTest::keyClick(scroller(), Qt::Key_Down);
    QTest::keyClick(scroller(), Qt::Key_Right);
    EXPECT_GT(scroll().y(), start.y());
    EXPECT_GT(scroll().x(), start.x());
    QTest::keyClick(scroller(), Qt::Key_Up);
    QTest::keyClick(scroller(), Qt::Key_Left);
    EXPECT_EQ(scroll(), start);
    EXPECT_TRUE(made_.empty());
}

TEST_F(GesturesTest, DraggedOutTheMapIsThePngFileOfTorvaneCliExportAndItsImage) {
    field()->setText("42");
    click("MakeButton");
    field()->setText("7");  // typed, not made: the map on show is dragged
    settle();
    const QPoint start(200, 200);
    QTest::mousePress(view(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view(), start + QPoint(0, 30));
    // Out of the map's area, over the row of buttons.
    QTest::mouseMove(view(), view()->mapFrom(window_.get(), QPoint(200, 40)));
    QTest::mouseRelease(view(), Qt::LeftButton, {},
                        view()->mapFrom(window_.get(), QPoint(200, 40)));
    ASSERT_EQ(dragged_.size(), 1u);
    const QMimeData& data = *dragged_[0];
    ASSERT_EQ(data.urls().size(), 1);
    const QString file = data.urls()[0].toLocalFile();
    EXPECT_EQ(QFileInfo(file).fileName(), "kvDun42.png") << "named as a save names it";

    QTemporaryDir dir;
    const QString expected = dir.filePath("kvDun42.png");
    QProcess cli;
    cli.start(QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"), {"export", "42", expected});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(file), readAll(expected));
    const QImage image = qvariant_cast<QImage>(data.imageData());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              QImage(expected).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(window_->windowTitle(), "Torvane - kvDun42") << "the map on show stays";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

}  // namespace
}  // namespace torvane::app
