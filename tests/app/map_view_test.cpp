// What the window itself shows of the map, read back from the window (the
// platform's grab of it), not from a fresh paint of the view: at natural size
// the view plays the map straight into the window's own image, over whatever
// map was there before.
#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "window_fixture.h"

namespace torvane::app {
namespace {

using namespace window_test;

// "" when the images are the same, else where and how they first differ.
std::string difference(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size() || shown.format() != expected.format()) {
        return "different sizes or formats";
    }
    int count = 0;
    QString first;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                if (count++ == 0) {
                    first = QStringLiteral("(%1, %2) is %3, not %4")
                                .arg(x)
                                .arg(y)
                                .arg(shown.pixel(x, y), 8, 16)
                                .arg(expected.pixel(x, y), 8, 16);
                }
            }
        }
    }
    return count == 0 ? std::string()
                      : QStringLiteral("%1 pixels differ; %2").arg(count).arg(first).toStdString();
}

class ShownMapTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWindow();
        settle();
    }
    MapView* view() const { return child<MapView>("PaintBox1"); }

    // The part of the view given in view coordinates, as the window shows it.
    QImage shown(const QRect& part) const {
        const QPoint at = view()->mapTo(window_.get(), part.topLeft());
        return window_->screen()
            ->grabWindow(window_->winId(), at.x(), at.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The part of the sheet that the window shows, and that part of the map
    // on show played afresh.
    QRect visible() const { return view()->visibleRegion().boundingRect(); }
    QImage shownSheet() const { return shown(visible()); }
    QImage expectedSheet() const { return renderSheet(*window_->mapPicture()).copy(visible()); }

    // Makes the next map with `draw` in place of the generator.
    void makeWith(std::function<void(kvDraw&)> draw) {
        window_->generate = [draw](std::int32_t, const char*, kvDraw& list, FeatureList*) {
            draw(list);
        };
        window_->doDungeon();
        settle();
    }
};

// Lists that leave part of the sheet to the white under them, each made over
// a full map: nothing of that map may show through.
struct PartialList {
    const char* name;
    std::function<void(kvDraw&)> draw;
};
void PrintTo(const PartialList& c, std::ostream* out) {
    *out << c.name;
}

class PartialListTest : public ShownMapTest, public ::testing::WithParamInterface<PartialList> {
  protected:
    // Large enough to show the whole sheet, its last row and column too.
    void SetUp() override {
        ShownMapTest::SetUp();
        window_->resize(window_->width() + 100, window_->height() + 100);
        settle();
        ASSERT_EQ(visible(), QRect(0, 0, sheetWidth, sheetHeight));
    }
};

const PartialList partialLists[] = {
    {"OneSmallBox",
     [](kvDraw& d) {
         const int red = d.addColor(255, 0, 0);
         d.addBox(100, 100, 120, 130, red);
     }},
    // One unit short of the right edge: the last column stays white.
    {"ASheetFillShortOfTheRightEdge",
     [](kvDraw& d) {
         const int grey = d.addColor(138, 138, 138);
         d.addBox(0, 0, sheetWidth - 2, sheetHeight - 1, grey);
     }},
    {"ASheetFillShortOfTheBottom",
     [](kvDraw& d) {
         const int grey = d.addColor(138, 138, 138);
         d.addBox(0, 0, sheetWidth - 1, sheetHeight - 2, grey);
     }},
    {"NothingAtAll", [](kvDraw&) {}},
};

TEST_P(PartialListTest, TheWhiteUnderTheListShows) {
    ASSERT_EQ(difference(shownSheet(), expectedSheet()), "") << "the first map";
    makeWith(GetParam().draw);
    EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
}
INSTANTIATE_TEST_SUITE_P(Lists, PartialListTest, ::testing::ValuesIn(partialLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShownMapTest, EachMapIsShownPixelForPixel) {
    // On the screen of the tests the window cuts off the sheet's last rows;
    // made larger, it shows the whole sheet.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the whole sheet" : "the sheet as the window starts");
        if (whole) {
            window_->resize(window_->width() + 100, window_->height() + 100);
            settle();
            ASSERT_EQ(visible(), QRect(0, 0, sheetWidth, sheetHeight));
        }
        ASSERT_GT(visible().height(), sheetHeight / 2);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(window_->mapPicture()->description);
            EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
            click("NextButton");
            settle();
        }
        // Shown again after a zoom, played at natural size once more.
        window_->ZoomInClick();
        settle();
        window_->ZoomResetClick();
        settle();
        EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
    }
}

TEST_F(ShownMapTest, AScrolledSheetShowsItsVisiblePart) {
    window_->resize(420, 400);
    settle();
    auto* scroller = window_->findChild<QScrollArea*>("MapScroller");
    ASSERT_NE(scroller, nullptr);
    scroller->verticalScrollBar()->setValue(150);
    settle();
    ASSERT_GT(visible().top(), 0);
    EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
    // A new map while scrolled, and the sheet scrolled back.
    click("NextButton");
    settle();
    EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
    scroller->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_EQ(visible().topLeft(), QPoint(0, 0));
    EXPECT_EQ(difference(shownSheet(), expectedSheet()), "");
}

}  // namespace
}  // namespace torvane::app
