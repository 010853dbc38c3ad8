// The Windows metafile writer: the bytes it writes, read back by a small
// independent parser, and round trips through the metafile readers installed
// on this machine (libwmf's wmf2gd and wmf2svg, ImageMagick's convert),
// compared with the raster canvas's image of the same picture.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/raster_canvas.h"
#include "platform/wmf_writer.h"

namespace torvane::platform {
namespace {

// ---------------------------------------------------------------------------
// A reader of the file's structure, written from the format and not from the
// writer: it walks the headers and records and checks that they fit together.

struct ParsedRecord {
    std::uint32_t words = 0;
    std::uint16_t function = 0;
    std::vector<std::uint16_t> params;
    QByteArray bytes;  // the whole record
};

struct ParsedWmf {
    std::uint32_t key = 0;
    std::uint16_t handle = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;
    std::uint32_t reserved = 0;
    std::uint16_t checksum = 0;
    std::uint16_t computedChecksum = 0;
    std::uint16_t type = 0;
    std::uint16_t headerWords = 0;
    std::uint16_t version = 0;
    std::uint32_t sizeWords = 0;
    std::uint16_t objects = 0;
    std::uint32_t maxRecordWords = 0;
    std::uint16_t members = 0;
    std::vector<ParsedRecord> records;  // up to and including the end record
};

std::uint16_t word(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) {
        throw std::runtime_error("read past the end at byte " + std::to_string(at));
    }
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t dword(const QByteArray& b, qsizetype at) {
    return word(b, at) | static_cast<std::uint32_t>(word(b, at + 2)) << 16;
}

ParsedWmf parseWmf(const QByteArray& b) {
    ParsedWmf f;
    f.key = dword(b, 0);
    f.handle = word(b, 4);
    f.left = static_cast<std::int16_t>(word(b, 6));
    f.top = static_cast<std::int16_t>(word(b, 8));
    f.right = static_cast<std::int16_t>(word(b, 10));
    f.bottom = static_cast<std::int16_t>(word(b, 12));
    f.inch = word(b, 14);
    f.reserved = dword(b, 16);
    f.checksum = word(b, 20);
    for (qsizetype i = 0; i < 20; i += 2) {
        f.computedChecksum ^= word(b, i);
    }
    f.type = word(b, 22);
    f.headerWords = word(b, 24);
    f.version = word(b, 26);
    f.sizeWords = dword(b, 28);
    f.objects = word(b, 32);
    f.maxRecordWords = dword(b, 34);
    f.members = word(b, 38);
    qsizetype at = 22 + 2 * qsizetype{f.headerWords};
    while (true) {
        ParsedRecord r;
        r.words = dword(b, at);
        r.function = word(b, at + 4);
        if (r.words < 3 || at + 2 * qsizetype{r.words} > b.size()) {
            throw std::runtime_error("record at byte " + std::to_string(at) + " declares " +
                                     std::to_string(r.words) + " words");
        }
        for (std::uint32_t i = 3; i < r.words; ++i) {
            r.params.push_back(word(b, at + 2 * qsizetype{i}));
        }
        r.bytes = b.mid(at, 2 * qsizetype{r.words});
        at += 2 * qsizetype{r.words};
        f.records.push_back(r);
        if (r.function == 0) {
            break;
        }
    }
    if (at != b.size()) {
        throw std::runtime_error("end record at byte " + std::to_string(at) + " of " +
                                 std::to_string(b.size()));
    }
    return f;
}

// Record functions by the names of the format.
const std::map<std::uint16_t, std::string>& functionNames() {
    static const std::map<std::uint16_t, std::string> names = {
        {0x0000, "EOF"},          {0x0102, "SETBKMODE"},    {0x012D, "SELECTOBJECT"},
        {0x012E, "SETTEXTALIGN"}, {0x01F0, "DELETEOBJECT"}, {0x0201, "SETBKCOLOR"},
        {0x0209, "SETTEXTCOLOR"}, {0x020B, "SETWINDOWORG"}, {0x020C, "SETWINDOWEXT"},
        {0x0213, "LINETO"},       {0x0214, "MOVETO"},       {0x02FA, "CREATEPEN"},
        {0x02FB, "CREATEFONT"},   {0x02FC, "CREATEBRUSH"},  {0x041B, "RECTANGLE"},
        {0x0521, "TEXTOUT"},      {0x061D, "PATBLT"},
    };
    return names;
}

int s16(std::uint16_t w) {
    return static_cast<std::int16_t>(w);
}

// A COLORREF from its two words, written as the bytes it holds: red, green, blue.
std::string colorText(std::uint16_t low, std::uint16_t high) {
    std::ostringstream out;
    out << std::hex << std::setfill('0') << std::setw(2) << (low & 0xFF) << std::setw(2)
        << (low >> 8) << std::setw(2) << (high & 0xFF);
    return out.str();
}

std::string bytesText(const std::vector<std::uint16_t>& p, std::size_t from, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t w = p.at(from + i / 2);
        s += static_cast<char>(i % 2 == 0 ? w & 0xFF : w >> 8);
    }
    return s;
}

// One line per record, coordinates as x then y in the file's twips (15 to a
// canvas unit), so a failure shows the picture.
std::string recordText(const ParsedRecord& r) {
    const auto name = functionNames().find(r.function);
    std::ostringstream out;
    out << (name == functionNames().end() ? "UNKNOWN" : name->second);
    const auto& p = r.params;
    switch (r.function) {
        case 0x020B:  // SETWINDOWORG
        case 0x020C:  // SETWINDOWEXT
        case 0x0213:  // LINETO
        case 0x0214:  // MOVETO
            out << ' ' << s16(p.at(1)) << ' ' << s16(p.at(0));
            break;
        case 0x0102:  // SETBKMODE
        case 0x012E:  // SETTEXTALIGN
        case 0x012D:  // SELECTOBJECT
        case 0x01F0:  // DELETEOBJECT
            out << ' ' << p.at(0);
            break;
        case 0x0201:  // SETBKCOLOR
        case 0x0209:  // SETTEXTCOLOR
            out << ' ' << colorText(p.at(0), p.at(1));
            break;
        case 0x02FA:  // CREATEPEN style width colour
            out << (p.at(0) == 5   ? " null"
                    : p.at(0) == 0 ? " solid"
                                   : " style?")
                << ' ' << s16(p.at(1)) << ' ' << colorText(p.at(3), p.at(4));
            break;
        case 0x02FC:  // CREATEBRUSH style colour
            out << (p.at(0) == 1   ? " null"
                    : p.at(0) == 0 ? " solid"
                                   : " style?")
                << ' ' << colorText(p.at(1), p.at(2));
            break;
        case 0x02FB: {  // CREATEFONT height, face name
            std::string face = bytesText(p, 9, 2 * (p.size() - 9));
            face = face.substr(0, face.find('\0'));
            out << ' ' << s16(p.at(0)) << " \"" << face << '"';
            break;
        }
        case 0x041B:  // RECTANGLE bottom right top left
            out << ' ' << s16(p.at(3)) << ' ' << s16(p.at(2)) << ' ' << s16(p.at(1)) << ' '
                << s16(p.at(0));
            break;
        case 0x061D: {  // PATBLT raster operation, height, width, y, x
            std::ostringstream rop;
            rop << std::hex << std::setfill('0') << std::setw(8)
                << (p.at(0) | static_cast<std::uint32_t>(p.at(1)) << 16);
            out << ' ' << rop.str() << ' ' << s16(p.at(5)) << ' ' << s16(p.at(4)) << ' '
                << s16(p.at(3)) << ' ' << s16(p.at(2));
            break;
        }
        case 0x0521: {  // TEXTOUT length, bytes, y, x
            const std::size_t length = p.at(0);
            out << ' ' << s16(p.at(p.size() - 1)) << ' ' << s16(p.at(p.size() - 2)) << " \""
                << bytesText(p, 1, length) << '"';
            break;
        }
        default:
            break;
    }
    return out.str();
}

// The records every file starts with: the window over the frame, top-left
// text, the current position in unit (0, 0), the null pen and brush, and the
// block transfer that paints nothing over the frame.
std::string preamble(int width, int height) {
    const std::string frame = std::to_string(15 * width) + ' ' + std::to_string(15 * height);
    return "SETWINDOWORG 0 0\nSETWINDOWEXT " + frame +
           "\nSETTEXTALIGN 0\nMOVETO 7 7\nCREATEPEN null 0 000000\nSELECTOBJECT 0\n"
           "CREATEBRUSH null 000000\nSELECTOBJECT 1\nPATBLT 00aa0029 0 0 " +
           frame + '\n';
}
constexpr std::size_t preambleRecords = 9;

// The records that the drawing added after the preamble, without the end record.
std::string drawnRecords(const std::function<void(Canvas&)>& draw, int width = 37,
                         int height = 23) {
    WmfCanvas canvas(width, height);
    draw(canvas);
    const ParsedWmf f = parseWmf(canvas.finish());
    std::string text;
    for (std::size_t i = preambleRecords; i + 1 < f.records.size(); ++i) {
        text += recordText(f.records[i]) + '\n';
    }
    return text;
}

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
    EXPECT_EQ(22 + 2 * qsizetype{f.sizeWords}, bytes.size());
    EXPECT_EQ(f.members, 0);
    std::uint32_t largest = 0;
    for (const ParsedRecord& r : f.records) {
        largest = std::max(largest, r.words);
        EXPECT_TRUE(functionNames().contains(r.function)) << "function " << r.function;
    }
    EXPECT_EQ(f.maxRecordWords, largest);
    ASSERT_FALSE(f.records.empty());
    EXPECT_EQ(f.records.back().words, 3u);
    EXPECT_EQ(f.records.back().function, 0);
    // The null pen and brush, the solid brush before the null one goes, then
    // the font in the null brush's place.
    EXPECT_EQ(f.objects, 3);
}

TEST(WmfHeaders, EmptyPictureIsThePreambleAndTheEndRecord) {
    const ParsedWmf f = parseWmf(encodeWmf(Picture{}, 500, 680));
    std::string text;
    for (const ParsedRecord& r : f.records) {
        text += recordText(r) + '\n';
    }
    EXPECT_EQ(text, preamble(500, 680) + "EOF\n");
    EXPECT_EQ(f.objects, 2);
    EXPECT_EQ(f.right, 7500);
    EXPECT_EQ(f.bottom, 10200);
}

TEST(WmfHeaders, ChecksumCoversTheBoundingBox) {
    // Frames that differ only in one bounding-box word give checksums that
    // differ by exactly that word.
    const ParsedWmf a = parseWmf(encodeWmf(Picture{}, 500, 680));
    const ParsedWmf b = parseWmf(encodeWmf(Picture{}, 501, 680));
    EXPECT_EQ(a.checksum ^ b.checksum, 7500 ^ 7515);
    EXPECT_EQ(b.checksum, b.computedChecksum);
}

TEST(WmfHeaders, FramesBeyondSixteenBitTwipsAreRefused) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 680}, {500, 0}, {-1, 680}, {2185, 680}, {500, 40000}}) {
        EXPECT_THROW(encodeWmf(Picture{}, w, h), std::invalid_argument) << w << " by " << h;
    }
    EXPECT_EQ(parseWmf(encodeWmf(Picture{}, 2184, 1)).right, 32760);
}

TEST(WmfHeaders, FinishCanBeCalledAgainAndIncludesLaterOperations) {
    WmfCanvas canvas(37, 23);
    const QByteArray first = canvas.finish();
    EXPECT_EQ(canvas.finish(), first);
    canvas.moveTo(5, 6);
    const QByteArray second = canvas.finish();
    EXPECT_EQ(second.size(), first.size() + 10);
    EXPECT_EQ(recordText(parseWmf(second).records.at(preambleRecords)), "MOVETO 82 97");
}

// ---------------------------------------------------------------------------
// Canvas operations to records, one named row each.

struct OperationCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    const char* records;
};

void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

class WmfOperations : public testing::TestWithParam<OperationCase> {};

TEST_P(WmfOperations, EncodeAs) {
    EXPECT_EQ(drawnRecords(GetParam().draw), GetParam().records);
}

const OperationCase operationCases[] = {
    {"FillIsARectangleWithTheNullPen",
     [](Canvas& c) {
         c.setBrushColor(rgb(0x12, 0x34, 0x56));
         c.fillRect({3, 4, 10, 9});
     },
     // From the unit's edge to the last twip before the end: 45 to 149 is 3 to 10.
     "CREATEBRUSH solid 123456\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 45 60 149 134\n"},
    {"SwappedCornersAreNormalised",
     [](Canvas& c) {
         c.fillRect({20, 15, 12, 8});
     },
     "CREATEBRUSH solid ffffff\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 180 120 299 224\n"},
    {"FillIsCutToTheFrame",
     [](Canvas& c) {
         c.fillRect({-5, 30, 100000, -100000});
     },
     "CREATEBRUSH solid ffffff\nSELECTOBJECT 2\nDELETEOBJECT 1\nRECTANGLE 0 0 554 344\n"},
    {"FillsOutsideTheFrameOrEmptyDrawNothing",
     [](Canvas& c) {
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
         c.setPenWidth(-4);
         c.lineTo(5, 5);
         c.setPenWidth(0);
         c.lineTo(6, 6);
     },
     "CREATEPEN solid 15 000000\nSELECTOBJECT 2\nLINETO 82 82\nLINETO 97 97\n"},
    {"FillsAndLinesSwitchBetweenTheTwoPens",
     [](Canvas& c) {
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
         c.setPixel(0, 5, rgb(1, 2, 3));
         c.setPixel(36, 22, rgb(1, 2, 3));
     },
     "CREATEBRUSH solid 010203\nSELECTOBJECT 2\nDELETEOBJECT 1\n"
     "CREATEPEN solid 1 010203\nSELECTOBJECT 1\nRECTANGLE 0 75 14 89\n"
     "RECTANGLE 540 330 554 344\n"},
    {"PixelsOutsideTheFrameAreLeftOut",
     [](Canvas& c) {
         c.setPixel(-1, 5, 0);
         c.setPixel(37, 5, 0);
         c.setPixel(5, -1, 0);
         c.setPixel(5, 23, 0);
     },
     ""},
    {"TextOnAClearBrushIsTransparentInTheFontColour",
     [](Canvas& c) {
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
         c.setBrushColor(rgb(0, 0, 255));
         c.setFontHeight(14);
         c.textOut(2, 3, "ab");
         c.textOut(2, 9, "cd");
     },
     "CREATEFONT 210 \"DejaVu Sans\"\nSELECTOBJECT 2\nSETTEXTCOLOR 000000\n"
     "SETBKCOLOR 0000ff\nSETBKMODE 2\nTEXTOUT 30 45 \"ab\"\nTEXTOUT 30 135 \"cd\"\n"},
    {"FontIsMadeOnlyWhenItsHeightChanges",
     [](Canvas& c) {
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
    const ParsedRecord brush = parseWmf(canvas.finish()).records.at(preambleRecords);
    ASSERT_EQ(brush.function, 0x02FC);
    ASSERT_EQ(brush.words, 7u);
    // Size, function, style, then the COLORREF.
    EXPECT_EQ(brush.bytes.mid(8, 4).toHex(), "11223300");
}

TEST(WmfRecords, OddLengthTextIsPaddedToWholeWords) {
    WmfCanvas canvas(37, 23);
    canvas.textOut(4, 5, "abc");
    const ParsedWmf f = parseWmf(canvas.finish());
    const ParsedRecord& text = f.records.end()[-2];
    ASSERT_EQ(text.function, 0x0521);
    EXPECT_EQ(text.words, 3u + 1 + 2 + 2);
    // Length 3, "ab", "c" and a zero byte, y 75, x 60.
    EXPECT_EQ(text.bytes.mid(6).toHex(),
              "030061626300"
              "4b003c00");
}

TEST(WmfRecords, OverlongTextIsCutToWhatOneRecordHolds) {
    WmfCanvas canvas(37, 23);
    canvas.textOut(0, 0, std::string(40000, 'x'));
    const ParsedWmf f = parseWmf(canvas.finish());
    const ParsedRecord& text = f.records.end()[-2];
    ASSERT_EQ(text.function, 0x0521);
    EXPECT_EQ(text.params.at(0), WmfCanvas::maxTextBytes);
}

// Replays the object records as a player does: a created object takes the
// lowest free entry of a table of the header's size; a selected or deleted
// entry must hold an object, and the selected one of a kind is never deleted.
std::string objectTableFaults(const ParsedWmf& f) {
    std::vector<std::optional<char>> table(f.objects);
    std::map<char, int> selected;
    std::ostringstream faults;
    for (std::size_t i = 0; i < f.records.size(); ++i) {
        const ParsedRecord& r = f.records[i];
        char kind = 0;
        if (r.function == 0x02FA) {
            kind = 'p';
        } else if (r.function == 0x02FC) {
            kind = 'b';
        } else if (r.function == 0x02FB) {
            kind = 'f';
        }
        if (kind != 0) {
            const auto free = std::find(table.begin(), table.end(), std::nullopt);
            if (free == table.end()) {
                faults << "record " << i << ": table of " << f.objects << " overflows\n";
                return faults.str();
            }
            *free = kind;
        } else if (r.function == 0x012D || r.function == 0x01F0) {
            const int index = r.params.at(0);
            if (index >= static_cast<int>(table.size()) || !table[index]) {
                faults << "record " << i << ": no object at " << index << '\n';
                continue;
            }
            if (r.function == 0x012D) {
                selected[*table[index]] = index;
            } else if (selected.contains(*table[index]) && selected[*table[index]] == index) {
                faults << "record " << i << ": deletes the selected object " << index << '\n';
            } else {
                table[index].reset();
            }
        }
    }
    return faults.str();
}

// A drawing that changes every property over and over: many colours, widths
// and heights, in alternation.
Picture busyPicture() {
    return record([](Canvas& c) {
        for (int i = 0; i < 200; ++i) {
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
    EXPECT_EQ(objectTableFaults(f), "");
    // The null pen, a line pen, a brush, a font, and the new one of a kind
    // for the moment between its selection and the old one's deletion.
    EXPECT_EQ(f.objects, 5);
}

TEST(WmfObjects, ObjectCountIsTheMostEverAlive) {
    // A lone fill: null pen, null brush, then the solid brush that replaces it.
    const ParsedWmf f = parseWmf(encodeWmf(record([](Canvas& c) { c.fillRect({0, 0, 1, 1}); })));
    EXPECT_EQ(f.objects, 3);
    EXPECT_EQ(objectTableFaults(f), "");
}

// ---------------------------------------------------------------------------
// Round trips through real readers.

// The map of a dungeon number as a recorded picture.
Picture mapPicture(std::int32_t number) {
    auto draw = std::make_unique<kvDraw>();
    const std::string name = "kvDun" + std::to_string(number);
    makeDungeon(number, name.c_str(), *draw);
    Picture picture;
    RecordingCanvas canvas(picture);
    draw->render(canvas);
    return picture;
}

// The picture without its texts and without the lines of pens narrower
// than `thinnestPen` units.
Picture withoutTextOrThinLines(const Picture& picture, int thinnestPen) {
    Picture out;
    int penWidth = 1;
    for (const Picture::Record& r : picture.records()) {
        if (r.op == Picture::Op::PenWidth) {
            penWidth = r.a;
        }
        if (r.op == Picture::Op::TextOut ||
            (r.op == Picture::Op::LineTo && std::max(penWidth, 1) < thinnestPen)) {
            continue;
        }
        out.append(r);
    }
    return out;
}

QImage rasterImage(const Picture& picture, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        RasterCanvas canvas(image);
        picture.play(canvas);
    }
    return image;
}

// A reader's image on white, at the frame's size in pixels.
QImage flattened(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

struct Reader {
    const char* name;
    const char* program;
    // The narrowest pen, in canvas units, whose lines the reader draws.
    int thinnestPen;
    // Converts `wmf` to an image of width by height pixels, or returns an
    // error text.
    std::function<std::string(const QString& program, const QString& wmf, const QString& dir,
                              int width, int height, QImage& image)>
        convert;
};

void PrintTo(const Reader& r, std::ostream* out) {
    *out << r.name;
}

std::string run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return (program + ' ' + arguments.join(' ') +
                " failed: " + QString::fromLocal8Bit(process.readAllStandardError()))
            .toStdString();
    }
    return "";
}

std::string loadPng(const QString& file, QImage& image) {
    QImage read(file);
    if (read.isNull()) {
        return "no image in " + file.toStdString();
    }
    image = flattened(read);
    return "";
}

const Reader readers[] = {
    // libwmf's raster converter; without a size of its own it would draw at
    // 72 dots per inch, so the frame's size in pixels is given.
    {"wmf2gd", "wmf2gd", 1,
     [](const QString& program, const QString& wmf, const QString& dir, int width, int height,
        QImage& image) {
         const QString png = dir + "/wmf2gd.png";
         const std::string error = run(
             program, {"-t", "png", QStringLiteral("--maxwidth=%1").arg(width),
                       QStringLiteral("--maxheight=%1").arg(height), "--maxsize", "-o", png, wmf});
         return error.empty() ? loadPng(png, image) : error;
     }},
    // ImageMagick through libwmf, at 96 dots per inch. It cuts pen widths
    // down to whole points, so a one-unit pen (0.75 points) draws nothing
    // visible; and as its pixel centres lie on whole coordinates, it paints
    // every fill and pixel one pixel wider and taller.
    {"ImageMagick", "convert", 2,
     [](const QString& program, const QString& wmf, const QString& dir, int, int, QImage& image) {
         const QString png = dir + "/convert.png";
         const std::string error = run(program, {"+antialias", "-density", "96", wmf, png});
         return error.empty() ? loadPng(png, image) : error;
     }},
    // libwmf's SVG converter, its drawing rendered by Qt at the frame's size.
    {"wmf2svg", "wmf2svg", 1,
     [](const QString& program, const QString& wmf, const QString& dir, int width, int height,
        QImage& image) {
         const QString svg = dir + "/wmf2svg.svg";
         const std::string error = run(program, {"-o", svg, wmf});
         if (!error.empty()) {
             return error;
         }
         QSvgRenderer renderer(svg);
         if (!renderer.isValid()) {
             return "no SVG in " + svg.toStdString();
         }
         image = QImage(width, height, QImage::Format_RGB32);
         image.fill(Qt::white);
         QPainter painter(&image);
         renderer.render(&painter, QRectF(0, 0, width, height));
         return std::string();
     }},
};

// The picture's colours, found in its raster image, and white, which a
// reader leaves where it paints nothing.
class Palette {
  public:
    explicit Palette(const QImage& raster) {
        colors_.push_back(qRgb(255, 255, 255));
        for (int y = 0; y < raster.height(); ++y) {
            for (int x = 0; x < raster.width(); ++x) {
                const QRgb c = raster.pixel(x, y) | 0xFF000000u;
                if (std::find(colors_.begin(), colors_.end(), c) == colors_.end()) {
                    colors_.push_back(c);
                }
            }
        }
    }
    std::size_t size() const { return colors_.size(); }
    int find(QRgb c) const {
        const auto it = std::find(colors_.begin(), colors_.end(), c | 0xFF000000u);
        return it == colors_.end() ? -1 : static_cast<int>(it - colors_.begin());
    }
    int nearest(QRgb c) const {
        int best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < colors_.size(); ++i) {
            const double d = distance(c, colors_[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    // The pairs of colours that the pixel is a blend of (a smoothed edge),
    // with at least a quarter of each.
    std::vector<std::pair<int, int>> blends(QRgb c) const {
        std::vector<std::pair<int, int>> pairs;
        for (std::size_t a = 0; a < colors_.size(); ++a) {
            for (std::size_t b = a + 1; b < colors_.size(); ++b) {
                // c as t parts of a and 1 - t parts of b, and how far from it.
                double ab[3] = {};
                double cb[3] = {};
                for (int k = 0; k < 3; ++k) {
                    ab[k] = channel(colors_[a], k) - channel(colors_[b], k);
                    cb[k] = channel(c, k) - channel(colors_[b], k);
                }
                const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
                const double t = (ab[0] * cb[0] + ab[1] * cb[1] + ab[2] * cb[2]) / length2;
                double off2 = 0;
                for (int k = 0; k < 3; ++k) {
                    off2 += (cb[k] - t * ab[k]) * (cb[k] - t * ab[k]);
                }
                if (t >= 0.25 && t <= 0.75 && off2 <= 24.0 * 24.0) {
                    pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
                }
            }
        }
        return pairs;
    }

  private:
    static double channel(QRgb c, int k) {
        return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c);
    }
    static double distance(QRgb a, QRgb b) {
        double d = 0;
        for (int k = 0; k < 3; ++k) {
            d += (channel(a, k) - channel(b, k)) * (channel(a, k) - channel(b, k));
        }
        return d;
    }
    std::vector<QRgb> colors_;
};

// Per pixel: the palette colour nearest to it, and the colours it shows,
// which are that one and those it blends.
struct Classes {
    struct Kind {
        int nearest;
        std::uint64_t shows;
        std::vector<std::pair<int, int>> blends;
    };
    int width = 0;
    int height = 0;
    std::vector<Kind> kinds;
    std::vector<int> kindAt;

    const Kind& at(int x, int y) const {
        return kinds[static_cast<std::size_t>(kindAt[static_cast<std::size_t>(y * width + x)])];
    }
    bool showsNear(int x, int y, int cls, int radius) const {
        for (int yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy) {
            for (int xx = std::max(0, x - radius); xx <= std::min(width - 1, x + radius); ++xx) {
                if (at(xx, yy).shows >> cls & 1) {
                    return true;
                }
            }
        }
        return false;
    }
};

Classes classes(const QImage& image, const Palette& palette) {
    Classes c;
    c.width = image.width();
    c.height = image.height();
    std::map<QRgb, int> seen;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const QRgb p = image.pixel(x, y);
            auto it = seen.find(p);
            if (it == seen.end()) {
                Classes::Kind kind{palette.nearest(p), 0, palette.blends(p)};
                kind.shows = std::uint64_t{1} << kind.nearest;
                for (const auto& [a, b] : kind.blends) {
                    kind.shows |= std::uint64_t{1} << a | std::uint64_t{1} << b;
                }
                it = seen.emplace(p, static_cast<int>(c.kinds.size())).first;
                c.kinds.push_back(std::move(kind));
            }
            c.kindAt.push_back(it->second);
        }
    }
    return c;
}

// The two images around (x, y), one letter per nearest colour, side by side.
std::string neighbourhood(const Classes& a, const Classes& b, int x, int y) {
    std::string out;
    for (int yy = y - 4; yy <= y + 4; ++yy) {
        for (const Classes* g : {&a, &b}) {
            for (int xx = x - 6; xx <= x + 6; ++xx) {
                const bool inside = yy >= 0 && xx >= 0 && yy < g->height && xx < g->width;
                out += inside ? static_cast<char>('a' + g->at(xx, yy).nearest % 26) : ' ';
            }
            out += "   ";
        }
        out += '\n';
    }
    return out;
}

// Pixels of the raster image whose colour the reader shows nowhere within
// `radius` of the same place, and reader pixels explained neither by their
// own colour nor as a blend of two colours that the raster image has within
// it; the first of them shown as text.
struct Difference {
    int unexplained = 0;
    std::string first;
};

Difference compare(const Classes& raster, const Classes& read, int radius) {
    Difference d;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const bool missing = !read.showsNear(x, y, raster.at(x, y).nearest, radius);
            const Classes::Kind& kind = read.at(x, y);
            bool extra = !raster.showsNear(x, y, kind.nearest, radius);
            for (const auto& [a, b] : kind.blends) {
                if (extra && raster.showsNear(x, y, a, radius) &&
                    raster.showsNear(x, y, b, radius)) {
                    extra = false;
                }
            }
            if ((missing || extra) && d.unexplained++ == 0) {
                d.first = std::string(missing ? "missing" : "extra") + " at (" + std::to_string(x) +
                          ", " + std::to_string(y) + "), raster left, reader right:\n" +
                          neighbourhood(raster, read, x, y);
            }
        }
    }
    return d;
}

class WmfReaders : public testing::TestWithParam<Reader> {
  protected:
    void SetUp() override {
        program_ = QStandardPaths::findExecutable(GetParam().program);
        if (program_.isEmpty()) {
            GTEST_SKIP() << GetParam().program
                         << " is not installed (bash scripts/deps.sh test installs it)";
        }
        ASSERT_TRUE(dir_.isValid());
    }

    // The reader's image of the picture, at the frame's size.
    QImage read(const Picture& picture, int width, int height) {
        const QString wmf = dir_.path() + "/picture.wmf";
        QFile file(wmf);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeWmf(picture, width, height));
        file.close();
        QImage image;
        const std::string error =
            GetParam().convert(program_, wmf, dir_.path(), width, height, image);
        EXPECT_EQ(error, "");
        EXPECT_EQ(image.size(), QSize(width, height));
        return image;
    }

    QString program_;
    QTemporaryDir dir_;
};

// Odd sizes and colours whose red and blue halves differ, so a swap shows;
// fills with swapped corners, fills and pixels at the frame's edges.
Picture smallPicture() {
    return record([](Canvas& c) {
        c.setBrushColor(rgb(192, 192, 192));
        c.fillRect({0, 0, 37, 23});
        c.setBrushColor(rgb(255, 0, 0));
        c.fillRect({3, 4, 10, 9});
        c.setBrushColor(rgb(0, 0, 255));
        c.fillRect({20, 15, 12, 8});
        c.setBrushColor(rgb(0, 160, 0));
        c.fillRect({1, 20, 2, 21});
        c.setBrushColor(rgb(255, 128, 0));
        c.fillRect({30, 0, 37, 3});
        c.setPixel(28, 12, rgb(255, 0, 255));
        c.setPixel(0, 22, rgb(0, 128, 255));
        c.setPixel(36, 22, rgb(0, 128, 255));
    });
}

TEST_P(WmfReaders, SmallPictureFillsAndPixelsLandWithinOnePixel) {
    const Picture picture = smallPicture();
    const QImage raster = rasterImage(picture, 37, 23);
    const QImage image = read(picture, 37, 23);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 1);
    EXPECT_EQ(d.unexplained, 0) << d.first;
    // The inside of each fill is exactly its colour.
    const struct {
        QRect inner;
        QRgb color;
    } fills[] = {{QRect(4, 5, 5, 3), qRgb(255, 0, 0)},
                 {QRect(13, 9, 6, 5), qRgb(0, 0, 255)},
                 {QRect(31, 1, 5, 1), qRgb(255, 128, 0)}};
    for (const auto& fill : fills) {
        for (int y = fill.inner.top(); y <= fill.inner.bottom(); ++y) {
            for (int x = fill.inner.left(); x <= fill.inner.right(); ++x) {
                EXPECT_EQ(palette.nearest(image.pixel(x, y)), palette.find(fill.color))
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_P(WmfReaders, PenLinesLandWithinTwoPixels) {
    const Picture picture = record([this](Canvas& c) {
        c.setBrushColor(rgb(255, 255, 255));
        c.fillRect({0, 0, 61, 41});
        const int widths[] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            if (widths[i] < GetParam().thinnestPen) {
                continue;
            }
            c.setPenWidth(widths[i]);
            c.setPenColor(i == 1 ? rgb(0, 0, 200) : rgb(200, 0, 0));
            c.moveTo(5 + 18 * i, 5);
            c.lineTo(5 + 18 * i, 35);
            c.lineTo(15 + 18 * i, 35);
            c.moveTo(6 + 18 * i, 5);
            c.lineTo(17 + 18 * i, 30);
        }
    });
    const QImage raster = rasterImage(picture, 61, 41);
    const QImage image = read(picture, 61, 41);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 2);
    EXPECT_EQ(d.unexplained, 0) << d.first;
}

// Where each text of the picture was placed, as the raster canvas lays it out.
std::vector<QRect> textBoxes(const Picture& picture) {
    std::vector<QRect> boxes;
    for (const Picture::Record& r : picture.records()) {
        if (r.op == Picture::Op::TextOut) {
            const std::string& text = picture.texts().at(static_cast<std::size_t>(r.c));
            boxes.emplace_back(r.a, r.b, static_cast<int>(8 * text.size()), 14);
        }
    }
    return boxes;
}

// Red glyphs appear in every text box and nowhere far from one; the glyphs
// themselves are each reader's own.
void expectTextNearItsPlace(const QImage& image, const std::vector<QRect>& boxes) {
    const int margin = 8;
    std::vector<int> redInBox(boxes.size(), 0);
    int strayRed = 0;
    std::string firstStray;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (!(qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100)) {
                continue;
            }
            bool near = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].adjusted(-margin, -margin, margin, margin).contains(x, y)) {
                    ++redInBox[i];
                    near = true;
                }
            }
            if (!near && strayRed++ == 0) {
                firstStray = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(strayRed, 0) << "red far from any text, first at " << firstStray;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].top() < image.height() - 6) {
            EXPECT_GE(redInBox[i], 4)
                << "no text near (" << boxes[i].x() << ", " << boxes[i].y() << ")";
        }
    }
}

TEST_P(WmfReaders, TextAppearsInItsColourWhereItWasPlaced) {
    const Picture picture = record([](Canvas& c) {
        c.setBrushColor(rgb(192, 192, 192));
        c.fillRect({0, 0, 201, 61});
        c.setBrushColor(rgb(255, 255, 255));
        c.setBrushStyle(BrushStyle::Clear);
        c.setFontHeight(14);
        c.setFontColor(rgb(255, 0, 0));
        c.textOut(10, 4, "kvDun12");
        c.textOut(120, 30, "17");
    });
    const QImage image = read(picture, 201, 61);
    ASSERT_FALSE(image.isNull());
    expectTextNearItsPlace(image, textBoxes(picture));
    // Transparent: the clear brush's white shows nowhere, not even behind
    // the glyphs.
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0);
}

TEST_P(WmfReaders, DrawingAwayFromTheEdgesKeepsItsPlace) {
    // Readers that fit the drawing's extent to the picture would blow these
    // two boxes up to the whole frame, were the frame not marked.
    const Picture picture = record([](Canvas& c) {
        c.setBrushColor(rgb(0, 0, 255));
        c.fillRect({10, 6, 14, 9});
        c.setBrushColor(rgb(255, 0, 0));
        c.fillRect({25, 12, 30, 20});
    });
    const QImage raster = rasterImage(picture, 37, 23);
    const QImage image = read(picture, 37, 23);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 1);
    EXPECT_EQ(d.unexplained, 0) << d.first;
}

TEST_P(WmfReaders, WholeMapLooksLikeTheBitmap) {
    const Picture map = mapPicture(12);
    // Without its texts, the map compares pixel for pixel, within the two
    // pixels by which the readers' pen lines differ.
    const Picture lines = withoutTextOrThinLines(map, GetParam().thinnestPen);
    const QImage raster = rasterImage(lines, 500, 680);
    const QImage image = read(lines, 500, 680);
    ASSERT_FALSE(image.isNull());
    const Palette palette(raster);
    const Difference d = compare(classes(raster, palette), classes(image, palette), 2);
    EXPECT_EQ(d.unexplained, 0) << d.first;

    // With them, the texts are red near where they were placed.
    expectTextNearItsPlace(read(map, 500, 680), textBoxes(map));
}

INSTANTIATE_TEST_SUITE_P(Installed, WmfReaders, testing::ValuesIn(readers),
                         [](const testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torvane::platform
