// The window on a screen of two device pixels to a pixel (QT_SCALE_FACTOR=2,
// set by this program's main): the map is played at device pixels, sharp at
// every zoom, and the window fits the screen of 683 by 384 pixels it then has.
#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

class DeviceRatioTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWindow();
        settle();
    }
    MapView* view() const { return child<MapView>("PaintBox1"); }
};

TEST_F(DeviceRatioTest, TheMapIsPlayedAtDevicePixelsAtEveryZoom) {
    ASSERT_EQ(window_->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 did not apply";
    for (const double zoom : {1.0, 0.75, 1.5, 0.5}) {
        SCOPED_TRACE(zoom);
        while (view()->zoom() < zoom) {
            window_->ZoomInClick();
        }
        while (view()->zoom() > zoom) {
            window_->ZoomOutClick();
        }
        ASSERT_EQ(view()->zoom(), zoom);
        const QPixmap shown = view()->grab();
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
        // Played again at twice the zoom, not the zoom's pixels doubled.
        EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32),
                  renderSheet(*window_->mapPicture(), 2 * zoom));
    }
}

TEST_F(DeviceRatioTest, TheWindowIsCentredOnTheSmallScreenAndTheMapScrolls) {
    const QRect screen = window_->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(683, 384));
    EXPECT_TRUE(screen.contains(window_->frameGeometry()));
    EXPECT_NE(window_->frameGeometry().topLeft(), QPoint(433, 7)) << "it would not fit there";
    const QPoint centre = window_->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), 1);
    auto* scroller = window_->findChild<QScrollArea*>("MapScroller");
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the map scrolls";
}

}  // namespace
}  // namespace torvane::app
