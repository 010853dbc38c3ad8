// The renderer's canvas operations, checked as text against a recording canvas.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "drawing/draw_list.h"
#include "platform/picture.h"

namespace torvane {
namespace {

// Slot 0 is (1, 2, 3): colour value 1 + 2 * 256 + 3 * 65536 = 197121.
// Slot 1 is (255, 0, 0): 255. Slot 2 is (0, 0, 255): 16711680.
std::unique_ptr<kvDraw> listWithColors() {
    // The order of these calls fixes the slot numbers that the cases pass as their colour
    // argument, so a new colour belongs after the last one.
    auto list = std::make_unique<kvDraw>();
    list->addColor(1, 2, 3);
    list->addColor(255, 0, 0);
    list->addColor(0, 0, 255);
    return list;
}

// Each call records into a new picture, so nothing drawn by an earlier call can show up in the
// text it returns.
std::string played(const kvDraw& list) {
    platform::Picture picture;
    platform::RecordingCanvas canvas(picture);
    list.render(canvas);
    return picture.toText();
}

// `build` gets a list that already holds the three colours and may also change its fields
// directly. `expected` is the entire recorded text, with a newline after every operation, and is
// empty when nothing may be drawn.
struct RenderCase {
    const char* name;
    std::function<void(kvDraw&)> build;
    const char* expected;
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, MakesTheseCanvasOperations) {
    auto list = listWithColors();
    GetParam().build(*list);
    EXPECT_EQ(played(*list), GetParam().expected);
}

// A level or upright line of width 4 or more is expected as a rectangle, grown on all sides by
// half the width, with halves rounded up. Width 17 gives 9, so the line from (100, 200) to (100,
// 120) fills from 100 - 9 = 91 to 109 across and from 200 + 9 = 209 to 111 down. A box instead
// adds one to its far corner: (30, 40) becomes 31 41.
const RenderCase renderCases[] = {
    {"EmptyListDrawsNothing", [](kvDraw&) {}, ""},
    {"MoveSetsThePositionOnly",
     [](kvDraw& d) {
         // A line is stored as two commands, a move and then the stroke; cutting the count to 1
         // leaves just the move.
         d.addLine(3, 4, 5, 6, 0, 1);
         d.commandCount = 1;
     },
     "moveTo 3 4\n"},
    {"ThinHorizontalLineUsesThePen", [](kvDraw& d) { d.addLine(10, 50, 30, 50, 0, 3); },
     "moveTo 10 50\npenWidth 3\npenColor 197121\nlineTo 30 50\n"},
    {"WideHorizontalLineIsARectangle", [](kvDraw& d) { d.addLine(10, 50, 30, 50, 1, 4); },
     "moveTo 10 50\nbrushColor 255\nbrushStyle solid\nfillRect 8 52 32 48\n"},
    {"WideLineGivenRightToLeft", [](kvDraw& d) { d.addLine(30, 50, 10, 50, 1, 4); },
     "moveTo 30 50\nbrushColor 255\nbrushStyle solid\nfillRect 8 52 32 48\n"},
    {"WideVerticalLineHalfWidthRoundsUp", [](kvDraw& d) { d.addLine(100, 200, 100, 120, 2, 17); },
     "moveTo 100 200\nbrushColor 16711680\nbrushStyle solid\nfillRect 91 209 109 111\n"},
    {"WideDiagonalLineUsesThePen", [](kvDraw& d) { d.addLine(0, 0, 40, 30, 0, 17); },
     "moveTo 0 0\npenWidth 17\npenColor 197121\nlineTo 40 30\n"},
    {"ZeroLengthWideLineIsASquare", [](kvDraw& d) { d.addLine(100, 100, 100, 100, 0, 5); },
     "moveTo 100 100\nbrushColor 197121\nbrushStyle solid\nfillRect 97 103 103 97\n"},
    {"WidthSixRoundsToThree", [](kvDraw& d) { d.addLine(0, 10, 20, 10, 0, 6); },
     "moveTo 0 10\nbrushColor 197121\nbrushStyle solid\nfillRect -3 13 23 7\n"},
    // The width test reads the stored signed 16-bit value: 40000 is -25536.
    {"NegativeStoredWidthUsesThePen", [](kvDraw& d) { d.addLine(0, 10, 20, 10, 0, 40000); },
     "moveTo 0 10\npenWidth -25536\npenColor 197121\nlineTo 20 10\n"},
    {"BoxCoversBothCorners", [](kvDraw& d) { d.addBox(10, 20, 30, 40, 1); },
     "moveTo 10 20\nbrushColor 255\nbrushStyle solid\nfillRect 10 20 31 41\n"},
    {"Pixel", [](kvDraw& d) { d.addPixel(11, 20, 2); }, "setPixel 11 20 16711680\n"},
    {"TextOnAClearBackground", [](kvDraw& d) { d.addText(26, 1, "credit", 1); },
     "brushColor 16777215\nbrushStyle clear\nfontHeight 14\nfontColor 255\ntextOut 26 1 credit\n"},
    {"BoxAfterTextSetsTheBrushSolidAgain",
     [](kvDraw& d) {
         d.addText(0, 0, "a", 1);
         // The text before this leaves the brush clear, so the box has to ask for a solid one
         // again before it fills.
         d.addBox(1, 2, 3, 4, 0);
     },
     "brushColor 16777215\nbrushStyle clear\nfontHeight 14\nfontColor 255\ntextOut 0 0 a\n"
     "moveTo 1 2\nbrushColor 197121\nbrushStyle solid\nfillRect 1 2 4 5\n"},
    {"UnknownCodesAreSkipped",
     [](kvDraw& d) {
         d.addPixel(1, 1, 0);
         d.addPixel(2, 2, 0);
         d.addPixel(3, 3, 0);
         d.addPixel(4, 4, 0);
         // Each pixel took one command, so indices 0 to 3 are exactly those four; only their codes
         // change.
         d.code[0] = 2;
         d.code[1] = 3;
         d.code[2] = 4;
         d.code[3] = -32768;  // a text code read as signed is negative: skipped
         // An ordinary line at the end shows that playback carries on past the skipped commands.
         d.addLine(5, 5, 6, 6, 0, 1);
     },
     "moveTo 5 5\npenWidth 1\npenColor 197121\nlineTo 6 6\n"},
    // A text code without its text never comes from addText; it is skipped
    // rather than read past the text table.
    {"TextCodeWithoutTextIsSkipped",
     [](kvDraw& d) {
         // The pixel provides a command to overwrite while leaving the list without any text.
         d.addPixel(1, 1, 0);
         d.code[0] = 32767;
     },
     ""},
    {"ColourOutsideTheTableReadsAsBlack", [](kvDraw& d) { d.addPixel(1, 1, 300); },
     "setPixel 1 1 0\n"},
};

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, RenderTest, ::testing::ValuesIn(renderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Render, PlayingTwiceGivesTheSameOperations) {
    auto list = listWithColors();
    list->addBox(0, 0, 499, 679, 0);
    list->addLine(10, 20, 10, 60, 1, 17);
    list->addText(360, 668, "kvDun1.gif", 1);
    const std::string first = played(*list);
    EXPECT_EQ(played(*list), first);
    // The box and the line take two commands each and the text one, and playing leaves that count
    // alone.
    EXPECT_EQ(list->commandCount, 5);
}

TEST(Render, TextPlaysAsAppendedEvenAfterTheCallersBufferChanged) {
    auto list = listWithColors();
    std::string label = "12";
    list->addText(5, 6, label.c_str(), 1);
    // The new label has the same length, so a list that had kept only the caller's pointer would
    // most likely play 99.
    label = "99";
    EXPECT_NE(played(*list).find("textOut 5 6 12\n"), std::string::npos);
}

}  // namespace
}  // namespace torvane
