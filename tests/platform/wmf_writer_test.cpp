// The Windows metafile writer: the bytes it writes, read back by a small
// independent parser (tests/support/wmf_parser.h). The round trips through
// real readers are in wmf_readers_test.cpp.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/wmf_writer.h"
#include "tests/support/wmf_parser.h"

namespace torvane::platform {
namespace {

using test_support::functionNames;
using test_support::objectTableFaults;
using test_support::ParsedRecord;
using test_support::ParsedWmf;
using test_support::parseWmf;
using test_support::recordText;
using test_support::word;

// The records every file starts with: the window over the frame, top-left
// text, the current position in unit (0, 0), the null pen and brush, and the
// block transfer that paints nothing over the frame.
std::string preamble(int width, int height) {
    // Fifteen twips make one unit, so a 37 by 23 frame is written as "555 345". The window extent
    // and the closing block transfer share this text.
    const std::string frame = std::to_string(15 * width) + ' ' + std::to_string(15 * height);
    return "SETWINDOWORG 0 0\nSETWINDOWEXT " + frame +
           "\nSETTEXTALIGN 0\nMOVETO 7 7\nCREATEPEN null 0 000000\nSELECTOBJECT 0\n"
           "CREATEBRUSH null 000000\nSELECTOBJECT 1\nPATBLT 00aa0029 0 0 " +
           frame + '\n';
}
// Must equal the number of lines in preamble(), because the tests use it as the index of the first
// drawn record.
constexpr std::size_t preambleRecords = 9;

// The records that the drawing added after the preamble, without the end record.
std::string drawnRecords(const std::function<void(Canvas&)>& draw, int width = 37,
                         int height = 23) {
    // Draws straight on the writer's canvas, while record() below goes through a Picture and
    // encodeWmf.
    WmfCanvas canvas(width, height);
    draw(canvas);
    const ParsedWmf f = parseWmf(canvas.finish());
    std::string text;
    // The test is i + 1 < size, not i < size - 1, because the unsigned size would wrap round if
    // the parser returned no records.
    for (std::size_t i = preambleRecords; i + 1 < f.records.size(); ++i) {
        text += recordText(f.records[i]) + '\n';
    }
    return text;
}

// The recording canvas writes into the local picture, which is then returned for encodeWmf to
// encode.
Picture record(const std::function<void(Canvas&)>& draw) {
    Picture picture;
    RecordingCanvas canvas(picture);
    draw(canvas);
    return picture;
}

// ---------------------------------------------------------------------------
// Headers and sizes.

TEST(WmfHeaders, PlaceableAndMetafileHeadersDescribeTheFile) {
    const QByteArray bytes = encodeWmf(record([](Canvas& c) {
                                           c.setBrushColor(rgb(10, 20, 30));
                                           c.fillRect({1, 2, 30, 20});
                                           c.setFontHeight(14);
                                           c.textOut(3, 4, "odd");
                                       }),
                                       37, 23);
    const ParsedWmf f = parseWmf(bytes);

    EXPECT_EQ(f.key, 0x9AC6CDD7u);
    EXPECT_EQ(f.handle, 0);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    // The frame in twips, 1440 to the inch: 37 by 23 units at 96 to the inch.
    EXPECT_EQ(f.right, 37 * 15);
    EXPECT_EQ(f.bottom, 23 * 15);
    EXPECT_EQ(f.inch, 1440);
    EXPECT_EQ(f.reserved, 0u);
    EXPECT_EQ(f.checksum, f.computedChecksum);

    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(f.headerWords, 9);
    EXPECT_EQ(f.version, 0x0300);
    // The size field counts 16-bit words and leaves out the 22-byte placeable header in front. The
    // braces widen it to qsizetype before it is doubled.
    EXPECT_EQ(22 + 2 * qsizetype{f.sizeWords}, bytes.size());
    EXPECT_EQ(f.members, 0);
    // The header must state the size of the longest record, so the maximum is worked out again
    // here from the parsed records.
    std::uint32_t largest = 0;
    for (const ParsedRecord& r : f.records) {
        largest = std::max(largest, r.words);
        EXPECT_TRUE(functionNames().contains(r.function)) << "function " << r.function;
    }
    EXPECT_EQ(f.maxRecordWords, largest);
    ASSERT_FALSE(f.records.empty());
    // The end record has no parameters: two words of size and one of function.
    EXPECT_EQ(f.records.back().words, 3u);
    EXPECT_EQ(f.records.back().function, 0);
    // The null pen and brush, the solid brush before the null one goes, then
    // the font in the null brush's place.
    EXPECT_EQ(f.objects, 3);
}

TEST(WmfHeaders, EmptyPictureIsThePreambleAndTheEndRecord) {
    // Comparing the whole text fixes the order of the preamble as well as its content, and shows
    // that nothing stands between it and the end record.
    const ParsedWmf f = parseWmf(encodeWmf(Picture{}, 500, 680));
    std::string text;
    for (const ParsedRecord& r : f.records) {
        text += recordText(r) + '\n';
    }
    EXPECT_EQ(text, preamble(500, 680) + "EOF\n");
    // Only the null pen and the null brush are ever made.
    EXPECT_EQ(f.objects, 2);
    EXPECT_EQ(f.right, 7500);
    EXPECT_EQ(f.bottom, 10200);
}

TEST(WmfHeaders, ChecksumCoversTheBoundingBox) {
    // Frames that differ only in one bounding-box word give checksums that
    // differ by exactly that word.
    const ParsedWmf a = parseWmf(encodeWmf(Picture{}, 500, 680));
    // One more unit of width adds 15 twips to the right edge, 7500 to 7515, and leaves every other
    // word of the bounding box alone.
    const ParsedWmf b = parseWmf(encodeWmf(Picture{}, 501, 680));
    // The checksum is an XOR of header words, so the equal words cancel and 7500 ^ 7515 = 23 is
    // left.
    EXPECT_EQ(a.checksum ^ b.checksum, 7500 ^ 7515);
    EXPECT_EQ(b.checksum, b.computedChecksum);
}

TEST(WmfHeaders, FramesBeyondSixteenBitTwipsAreRefused) {
    // 2185 units are 32775 twips, just over the signed 16-bit limit of 32767. Zero and negative
    // sizes are refused as well.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 680}, {500, 0}, {-1, 680}, {2185, 680}, {500, 40000}}) {
        EXPECT_THROW(encodeWmf(Picture{}, w, h), std::invalid_argument) << w << " by " << h;
    }
    // The widest frame that fits: 2184 * 15 = 32760.
    EXPECT_EQ(parseWmf(encodeWmf(Picture{}, 2184, 1)).right, 32760);
}

TEST(WmfHeaders, FinishCanBeCalledAgainAndIncludesLaterOperations) {
    // finish() must leave the canvas usable: a second call gives the same bytes, and a later
    // operation goes in before the end record.
    WmfCanvas canvas(37, 23);
    const QByteArray first = canvas.finish();
    EXPECT_EQ(canvas.finish(), first);
    canvas.moveTo(5, 6);
    const QByteArray second = canvas.finish();
    // A MOVETO takes five words: two of size, one of function and two coordinates, hence 10 bytes.
    EXPECT_EQ(second.size(), first.size() + 10);
    // Points lie at 15 * n + 7, so 5 and 6 become 82 and 97. The new record has the index that the
    // end record had before.
    EXPECT_EQ(recordText(parseWmf(second).records.at(preambleRecords)), "MOVETO 82 97");
}

// ---------------------------------------------------------------------------
// Canvas operations to records, one named row each.

struct OperationCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(Canvas&)> draw;
    // The expected text from drawnRecords, with a line break after each record; empty when the
    // drawing must add nothing.
    const char* records;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OperationCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

class WmfOperations : public testing::TestWithParam<OperationCase> {};

// Each row gets a new 37 by 23 canvas, so the rows start from the default pen, brush and font and
// do not depend on one another.
TEST_P(WmfOperations, EncodeAs) {
    EXPECT_EQ(drawnRecords(GetParam().draw), GetParam().records);
}

const OperationCase operationCases[] = {
    {"FillIsARectangleWithTheNullPen",
     [](Canvas& c) {
         // The null pen and brush hold slots 0 and 1, so the new brush goes into slot 2. It is
         // selected before the null brush is deleted, so that a selected object is never the one
         // deleted.
         c.setBrushColor(rgb(0x12, 0x34, 0x56));
         c.fillRect({3, 4, 10, 9});
     },
     // From the unit's edge to the last twip before the end: 45 to 149 is 3 to 10.
     "CREATEBRUSH solid 123456\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 45 60 149 134\n"},
    {"SwappedCornersAreNormalised",
     [](Canvas& c) {
         // The corners are sorted first, giving 12 to 20 and 8 to 15: 12 * 15 = 180 and 20 * 15 -
         // 1 = 299. With no colour set, the brush is solid white.
         c.fillRect({20, 15, 12, 8});
     },
     "CREATEBRUSH solid ffffff\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 180 120 299 224\n"},
    {"FillIsCutToTheFrame",
     [](Canvas& c) {
         // After sorting, y runs from -100000 to 30. The cut to 37 by 23 leaves 0 to 37 * 15 - 1 =
         // 554 and 0 to 23 * 15 - 1 = 344.
         c.fillRect({-5, 30, 100000, -100000});
     },
     "CREATEBRUSH solid ffffff\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 0 0 554 344\n"},
    {"FillsOutsideTheFrameOrEmptyDrawNothing",
     [](Canvas& c) {
         // Right of the frame, ending exactly at its left edge (the end is exclusive), no width,
         // no height. No brush may be made for them either.
         c.fillRect({40, 0, 50, 10});
         c.fillRect({-9, -9, 0, 5});
         c.fillRect({5, 5, 5, 9});
         c.fillRect({5, 5, 9, 5});
     },
     ""},
    {"ClearBrushFillsNothing",
     [](Canvas& c) {
         c.setBrushStyle(BrushStyle::Clear);
         c.fillRect({1, 1, 9, 9});
     },
     ""},
    {"BrushIsMadeOnlyWhenItsColourChanges",
     [](Canvas& c) {
         // The second fill reuses the red brush. The blue one takes slot 1, free since the null
         // brush was deleted, and then the red one in slot 2 goes.
         c.setBrushColor(rgb(255, 0, 0));
         c.fillRect({0, 0, 5, 5});
         c.fillRect({6, 6, 9, 9});
         c.setBrushColor(rgb(0, 0, 255));
         c.fillRect({1, 1, 2, 2});
     },
     "CREATEBRUSH solid ff0000\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 0 0 74 74\n"
     "RECTANGLE 90 90 134 134\n"
     "CREATEBRUSH solid 0000ff\nSELECTOBJECT 1\nDELETEOBJECT 2\nRECTANGLE 15 15 29 29\n"},
    {"LineUsesASolidPenOfTheCanvasWidthAndColour",
     [](Canvas& c) {
         // Setting a property writes no record; the pen is made by the first lineTo, which is why
         // MOVETO comes before CREATEPEN. The second line needs no new pen.
         c.setPenWidth(3);
         c.setPenColor(rgb(0, 0, 128));
         c.moveTo(24, 3);
         c.lineTo(24, 12);
         c.lineTo(30, 12);
     },
     // Through the centres of the units, 7 twips in; three units wide.
     "MOVETO 367 52\nCREATEPEN solid 45 000080\nSELECTOBJECT 2\nLINETO 367 187\n"
     "LINETO 457 187\n"},
    {"PensNarrowerThanOneUnitAreOneUnit",
     [](Canvas& c) {
         // Widths -4 and 0 both come out as 15 twips, so the second line keeps the first pen. The
         // line starts at the preamble's position, as no moveTo comes first.
         c.setPenWidth(-4);
         c.lineTo(5, 5);
         c.setPenWidth(0);
         c.lineTo(6, 6);
     },
     "CREATEPEN solid 15 000000\nSELECTOBJECT 2\nLINETO 82 82\nLINETO 97 97\n"},
    {"FillsAndLinesSwitchBetweenTheTwoPens",
     [](Canvas& c) {
         // A fill selects the null pen in slot 0 so that its rectangle has no outline, and the
         // next line selects the line pen again. Only a change of colour makes a new pen: it takes
         // the free slot 1, and the old one in slot 2 is deleted.
         c.lineTo(5, 5);
         c.fillRect({0, 0, 2, 2});
         c.lineTo(6, 6);
         c.setPenColor(rgb(255, 0, 0));
         c.lineTo(7, 7);
     },
     "CREATEPEN solid 15 000000\nSELECTOBJECT 2\nLINETO 82 82\n"
     "CREATEBRUSH solid ffffff\nSELECTOBJECT 3\nDELETEOBJECT 1\nSELECTOBJECT 0\n"
     "RECTANGLE 0 0 29 29\nSELECTOBJECT 2\nLINETO 97 97\n"
     "CREATEPEN solid 15 ff0000\nSELECTOBJECT 1\nDELETEOBJECT 2\nLINETO 112 112\n"},
    {"CoordinatesBeyondSixteenBitsSaturate",
     [](Canvas& c) {
         // The limit applies to the twips: 40000 * 15 + 7 = 600007 becomes 32767. Wrapping round
         // instead would put the point somewhere else entirely.
         c.moveTo(-100000, 100000);
         c.lineTo(40000, -40000);
     },
     "MOVETO -32768 32767\nCREATEPEN solid 15 000000\nSELECTOBJECT 2\nLINETO 32767 -32768\n"},
    {"PixelIsItsUnitFilledAndOutlinedInItsColour",
     [](Canvas& c) { c.setPixel(30, 2, rgb(0xFF, 0x00, 0x80)); },
     "CREATEBRUSH solid ff0080\nSELECTOBJECT 2\nDELETEOBJECT 1\n"
     "CREATEPEN solid 1 ff0080\nSELECTOBJECT 1\nRECTANGLE 450 30 464 44\n"},
    {"PixelsOfOneColourShareTheirPenAndBrush",
     [](Canvas& c) {
         // The second pixel is the last one in the frame's corner: 36 * 15 = 540 to 37 * 15 - 1 =
         // 554. It adds nothing but its rectangle.
         c.setPixel(0, 5, rgb(1, 2, 3));
         c.setPixel(36, 22, rgb(1, 2, 3));
     },
     "CREATEBRUSH solid 010203\nSELECTOBJECT 2\nDELETEOBJECT 1\n"
     "CREATEPEN solid 1 010203\nSELECTOBJECT 1\nRECTANGLE 0 75 14 89\n"
     "RECTANGLE 540 330 554 344\n"},
    {"PixelsOutsideTheFrameAreLeftOut",
     [](Canvas& c) {
         // One step beyond each side, since the valid pixels are 0 to 36 and 0 to 22. No pen or
         // brush is made for them.
         c.setPixel(-1, 5, 0);
         c.setPixel(37, 5, 0);
         c.setPixel(5, -1, 0);
         c.setPixel(5, 23, 0);
     },
     ""},
    {"TextOnAClearBrushIsTransparentInTheFontColour",
     [](Canvas& c) {
         // The white brush colour must not appear: with a clear brush there is no SETBKCOLOR, and
         // background mode 1 is transparent.
         c.setBrushColor(rgb(255, 255, 255));
         c.setBrushStyle(BrushStyle::Clear);
         c.setFontHeight(14);
         c.setFontColor(rgb(255, 0, 0));
         c.textOut(26, 1, "kvDun12");
     },
     // The character cell 14 units, 210 twips, high; the text's top-left corner.
     "CREATEFONT 210 \"DejaVu Sans\"\nSELECTOBJECT 2\nSETTEXTCOLOR ff0000\nSETBKMODE 1\n"
     "TEXTOUT 390 15 \"kvDun12\"\n"},
    {"TextOnASolidBrushHasTheBrushColourBehindIt",
     [](Canvas& c) {
         // Background mode 2 is opaque. The second text writes only its TEXTOUT, because font,
         // colours and mode are still in force.
         c.setBrushColor(rgb(0, 0, 255));
         c.setFontHeight(14);
         c.textOut(2, 3, "ab");
         c.textOut(2, 9, "cd");
     },
     "CREATEFONT 210 \"DejaVu Sans\"\nSELECTOBJECT 2\nSETTEXTCOLOR 000000\n"
     "SETBKCOLOR 0000ff\nSETBKMODE 2\nTEXTOUT 30 45 \"ab\"\nTEXTOUT 30 135 \"cd\"\n"},
    {"FontIsMadeOnlyWhenItsHeightChanges",
     [](Canvas& c) {
         // Setting 14 again makes no new font. A negative height keeps its sign, -9 * 15 = -135.
         // The first font replaces none, so nothing is deleted until the second one, in slot 3,
         // has been selected.
         c.setBrushStyle(BrushStyle::Clear);
         c.setFontHeight(14);
         c.textOut(0, 0, "a");
         c.setFontHeight(14);
         c.textOut(0, 0, "b");
         c.setFontHeight(-9);
         c.textOut(0, 0, "c");
     },
     "CREATEFONT 210 \"DejaVu Sans\"\nSELECTOBJECT 2\nSETTEXTCOLOR 000000\nSETBKMODE 1\n"
     "TEXTOUT 0 0 \"a\"\nTEXTOUT 0 0 \"b\"\n"
     "CREATEFONT -135 \"DejaVu Sans\"\nSELECTOBJECT 3\nDELETEOBJECT 2\nTEXTOUT 0 0 \"c\"\n"},
    {"EmptyTextDrawsNothing", [](Canvas& c) { c.textOut(5, 5, ""); }, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, WmfOperations, testing::ValuesIn(operationCases),
                         [](const testing::TestParamInfo<OperationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WmfRecords, ColourBytesAreRedGreenBlueThenZero) {
    WmfCanvas canvas(37, 23);
    canvas.setBrushColor(rgb(0x11, 0x22, 0x33));
    canvas.fillRect({0, 0, 1, 1});
    // The brush is the first record the fill adds, so it stands directly after the preamble.
    const ParsedRecord brush = parseWmf(canvas.finish()).records.at(preambleRecords);
    ASSERT_EQ(brush.function, 0x02FC);
    // Three words of size and function, one of style, two of colour and one of hatch. The check
    // comes before the colour is cut out at byte 8.
    ASSERT_EQ(brush.words, 7u);
    // Size, function, style, then the COLORREF.
    EXPECT_EQ(brush.bytes.mid(8, 4).toHex(), "11223300");
}

TEST(WmfRecords, OddLengthTextIsPaddedToWholeWords) {
    WmfCanvas canvas(37, 23);
    canvas.textOut(4, 5, "abc");
    const ParsedWmf f = parseWmf(canvas.finish());
    // The last record is the end record, so the one before it is the text.
    const ParsedRecord& text = f.records.end()[-2];
    ASSERT_EQ(text.function, 0x0521);
    // Size and function, the length, the text rounded up from three bytes to two words, then y and
    // x.
    EXPECT_EQ(text.words, 3u + 1 + 2 + 2);
    // Length 3, "ab", "c" and a zero byte, y 75, x 60.
    EXPECT_EQ(text.bytes.mid(6).toHex(),
              "030061626300"
              "4b003c00");
}

TEST(WmfRecords, OverlongTextIsCutToWhatOneRecordHolds) {
    WmfCanvas canvas(37, 23);
    // The length is stored in one 16-bit word, so the writer has to cut the text instead of
    // writing a record that readers would misread.
    canvas.textOut(0, 0, std::string(40000, 'x'));
    const ParsedWmf f = parseWmf(canvas.finish());
    const ParsedRecord& text = f.records.end()[-2];
    ASSERT_EQ(text.function, 0x0521);
    EXPECT_EQ(text.params.at(0), WmfCanvas::maxTextBytes);
}

// A drawing that changes every property over and over: many colours, widths
// and heights, in alternation.
Picture busyPicture() {
    return record([](Canvas& c) {
        for (int i = 0; i < 200; ++i) {
            // The widths repeat every 5 rounds, the clear brush every 3 and the font heights every
            // 4, so the changes meet in many different combinations.
            c.setPenWidth(1 + i % 5);
            c.setPenColor(rgb(i, 255 - i, i * 7));
            c.moveTo(i % 37, i % 23);
            c.lineTo((i * 3) % 37, (i * 5) % 23);
            c.setBrushStyle(i % 3 == 0 ? BrushStyle::Clear : BrushStyle::Solid);
            c.setBrushColor(rgb(i * 11, i, 0));
            c.fillRect({i % 30, i % 20, i % 30 + 5, i % 20 + 2});
            c.setFontHeight(10 + i % 4);
            c.setFontColor(rgb(0, i, 0));
            c.textOut(i % 30, i % 20, "t");
            c.setPixel(i % 37, (i * 7) % 23, rgb(i, i, i));
        }
    });
}

TEST(WmfObjects, ObjectTableNeverOverflowsAndHoldsAtMostFiveObjects) {
    const ParsedWmf f = parseWmf(encodeWmf(busyPicture(), 37, 23));
    // An empty string means that the parser's replay of the object records found nothing wrong.
    EXPECT_EQ(objectTableFaults(f), "");
    // The null pen, a line pen, a brush, a font, and the new one of a kind
    // for the moment between its selection and the old one's deletion.
    EXPECT_EQ(f.objects, 5);
}

TEST(WmfObjects, ObjectCountIsTheMostEverAlive) {
    // A lone fill: null pen, null brush, then the solid brush that replaces it.
    const ParsedWmf f = parseWmf(encodeWmf(record([](Canvas& c) { c.fillRect({0, 0, 1, 1}); })));
    // Two objects are left at the end, but the header must state the peak, reached before the null
    // brush is deleted.
    EXPECT_EQ(f.objects, 3);
    EXPECT_EQ(objectTableFaults(f), "");
}

}  // namespace
}  // namespace torvane::platform
