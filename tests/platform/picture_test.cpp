/*
 * Checks that a recorded picture keeps drawing calls in order and with their exact arguments. One
 * sample drawing goes through a RecordingCanvas into a Picture, whose text form is compared with a
 * fixed dump; it is then played into a second recorder, which must end up equal. Rect's
 * normalising is tested apart from this.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

namespace torvane::platform {
namespace {

void drawSample(Canvas& c) {
    c.moveTo(1, 2);
    c.setPenWidth(3);
    c.setPenColor(rgb(10, 20, 30));
    c.lineTo(4, 5);
    c.setBrushColor(rgb(200, 0, 1));
    c.setBrushStyle(BrushStyle::Solid);
    // The corners are given in reverse, and the dump expects 7 9 3 1: recording must not normalise
    // them.
    c.fillRect(Rect{7, 9, 3, 1});
    c.setPixel(6, 6, rgb(1, 2, 3));
    c.setBrushStyle(BrushStyle::Clear);
    c.setFontHeight(14);
    c.setFontColor(rgb(255, 0, 0));
    c.textOut(26, 1, "with spaces");
    c.textOut(0, 0, "");
}

TEST(Picture, RecordsEveryOperationInOrder) {
    Picture picture;
    RecordingCanvas canvas(picture);
    drawSample(canvas);
    // Colours are dumped as numbers with red in the lowest byte: 10 + 20 * 256 + 30 * 65536 =
    // 1971210.
    EXPECT_EQ(picture.toText(),
              "moveTo 1 2\npenWidth 3\npenColor 1971210\nlineTo 4 5\n"
              "brushColor 65736\nbrushStyle solid\nfillRect 7 9 3 1\nsetPixel 6 6 197121\n"
              "brushStyle clear\nfontHeight 14\nfontColor 255\ntextOut 26 1 with spaces\n"
              "textOut 0 0 \n");
}

TEST(Picture, PlaysItselfOntoAnotherCanvasUnchanged) {
    Picture original;
    RecordingCanvas recorder(original);
    drawSample(recorder);

    Picture copy;
    RecordingCanvas copier(copy);
    original.play(copier);
    EXPECT_EQ(copy.toText(), original.toText());
    EXPECT_EQ(copy, original);
}

TEST(Picture, NewPictureIsEmpty) {
    Picture picture;
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(picture.toText(), "");
}

TEST(Rect, NormalisedBoxIncludesTheSmallerAndExcludesTheLargerCoordinate) {
    struct Row {
        const char* name;
        Rect rect;
        Rect::Box box;
    };
    const Row rows[] = {
        {"top-left first", {10, 20, 31, 41}, {10, 20, 31, 41}},
        {"bottom-left first (wide line)", {8, 52, 32, 48}, {8, 48, 32, 52}},
        {"bottom-right first", {32, 52, 8, 48}, {8, 48, 32, 52}},
        {"empty", {5, 5, 5, 9}, {5, 5, 5, 9}},
    };
    // Each axis is ordered by itself: 8,52 to 32,48 swaps only the y values, and a box of no width
    // stays so.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Rect::Box b = row.rect.normalized();
        EXPECT_EQ(b.x0, row.box.x0);
        EXPECT_EQ(b.y0, row.box.y0);
        EXPECT_EQ(b.x1, row.box.x1);
        EXPECT_EQ(b.y1, row.box.y1);
    }
}

}  // namespace
}  // namespace torvane::platform
