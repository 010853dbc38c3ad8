// The texts' pixels from the embedded font: the measures the SVG writer
// gives the sheet's font, digits of one height on the baseline and each in
// one piece, characters set side by side at their rounded advances with the
// font's kerning, bytes without a glyph left out, sizes beyond any stamp
// refused, the digits at natural size as a picture, each stamp's mask the
// pixels of its runs, and a text stamped alike whether its stamp was kept
// or made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/glyph_outlines.h"
#include "platform/sheet_font.h"
#include "platform/text_glyphs.h"

namespace torvane::platform {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (y, x)

Pixels pixelsOf(std::string_view text, double scale, int fontHeight = sheetFontHeight) {
    const TextStamp* stamp = textGlyphs().stamp(fontHeight, scale, text);
    EXPECT_NE(stamp, nullptr) << text;
    Pixels pixels;
    if (stamp == nullptr) {
        return pixels;
    }
    for (const TextStamp::Run& run : stamp->runs) {
        EXPECT_GT(run.length, 0);
        for (int x = run.x; x < run.x + run.length; ++x) {
            EXPECT_TRUE(pixels.emplace(run.y, x).second) << "a pixel twice in " << text;
        }
    }
    return pixels;
}

Pixels moved(const Pixels& pixels, int dx) {
    Pixels out;
    for (const auto& [y, x] : pixels) {
        out.emplace(y, x + dx);
    }
    return out;
}

Pixels joined(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The pixels as rows of '#' and '.', from row 0 (the text's top) on.
std::string picture(const Pixels& pixels, int rows) {
    int width = 0;
    for (const auto& p : pixels) {
        width = std::max(width, p.second + 1);
    }
    std::string out;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            out += pixels.count({y, x}) != 0 ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

const outlines::Font& font = outlines::sheetFontOutlines;

// A character's advance to the next in pixels at `scale` of the sheet font.
int advanceOf(unsigned char c, unsigned char next, double scale) {
    int adjust = 0;
    for (int i = 0; i < font.kerningCount; ++i) {
        if (font.kerning[i].first == c && font.kerning[i].second == next) {
            adjust = font.kerning[i].adjust;
        }
    }
    const double perUnit = textFontOf(sheetFontHeight).em * scale / font.unitsPerEm;
    return static_cast<int>(std::floor((font.glyphs[c].advance + adjust) * perUnit + 0.5));
}

TEST(TextGlyphs, MeasuresTheFontOfAHeightAsThePainterCanvasChoosesIt) {
    const TextFont sheet = textFontOf(sheetFontHeight);
    EXPECT_EQ(sheet.em, sheetFont.pixelSize);
    EXPECT_EQ(sheet.ascent, sheetFont.ascent);
    EXPECT_EQ(sheet.ascent + sheet.descent, sheetFont.height);
    // The largest em whose rounded ascent and descent fit the height; an em
    // for a negative height, 13 for none.
    const struct {
        int height;
        int em;
    } cases[] = {{14, 12}, {7, 6}, {1, 1}, {28, 24}, {-8, 8}, {-30, 30}, {0, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(textFontOf(c.height).em, c.em) << "height " << c.height;
    }
}

// Even digits: at each scale every digit's ink stands on the baseline and
// reaches the same top row, the capital height rounded; legible digits:
// each digit is one piece (no stem lost between pixels), 8-connected.
TEST(TextGlyphs, SetsDigitsOneHeightOnTheBaselineEachInOnePiece) {
    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
        const int baseline = static_cast<int>(std::floor(sheetFont.ascent * scale + 0.5));
        const double em = sheetFont.pixelSize * scale;
        const int cap = static_cast<int>(
            std::floor(static_cast<double>(font.capHeight) * em / font.unitsPerEm + 0.5));
        for (char digit = '0'; digit <= '9'; ++digit) {
            SCOPED_TRACE(testing::Message() << "'" << digit << "' at " << scale);
            const Pixels pixels = pixelsOf(std::string(1, digit), scale);
            ASSERT_FALSE(pixels.empty());
            EXPECT_EQ(pixels.begin()->first, baseline - cap);
            EXPECT_EQ(pixels.rbegin()->first, baseline - 1);
            Pixels reached{*pixels.begin()};
            std::vector<std::pair<int, int>> open{*pixels.begin()};
            while (!open.empty()) {
                const auto [y, x] = open.back();
                open.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::pair<int, int> next{y + dy, x + dx};
                        if (pixels.count(next) != 0 && reached.insert(next).second) {
                            open.push_back(next);
                        }
                    }
                }
            }
            EXPECT_EQ(reached.size(), pixels.size()) << picture(pixels, baseline + 1);
        }
    }
}

// A text is its characters' stamps, each a whole number of pixels after the
// one before: the rounded advance, with the font's kerning between the two.
// Digits, which share one advance and no kerning, stand evenly spaced.
TEST(TextGlyphs, SetsCharactersSideBySideAtTheirRoundedAdvances) {
    const std::string texts[] = {"12", "1000", "kvDun42", "AV", "To", "Ta", "LT"};
    for (const double scale : {1.0, 2.0, 1.5, 0.7}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::Message() << text << " at " << scale);
            Pixels expected;
            int pen = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const auto c = static_cast<unsigned char>(text[i]);
                const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
                expected = joined(expected, moved(pixelsOf(text.substr(i, 1), scale), pen));
                pen += advanceOf(c, next, scale);
            }
            EXPECT_EQ(pixelsOf(text, scale), expected);
        }
        const int digit = advanceOf('0', '1', scale);
        for (char a = '0'; a <= '9'; ++a) {
            for (char b = '0'; b <= '9'; ++b) {
                EXPECT_EQ(advanceOf(a, b, scale), digit) << a << b << " at " << scale;
            }
        }
    }
    // Some pairs the font kerns, so that kerning is not left out unseen.
    EXPECT_NE(advanceOf('A', 'V', 1.0), advanceOf('A', 'A', 1.0));
    EXPECT_NE(advanceOf('T', 'o', 2.0), advanceOf('T', 'T', 2.0));
}

// A byte without a glyph (controls, DEL, everything past ASCII) draws
// nothing and takes no room, and kerning reaches across it; a space takes
// its advance and draws nothing; no text, no pixels.
TEST(TextGlyphs, LeavesOutBytesWithoutAGlyph) {
    EXPECT_EQ(pixelsOf("4\x01\x7f\x85\xe9"
                       "2",
                       1.0),
              pixelsOf("42", 1.0));
    EXPECT_EQ(pixelsOf("A\x01V", 2.0), pixelsOf("AV", 2.0));
    EXPECT_TRUE(pixelsOf("\x01\x1f\x7f\x9f\xa0\xff", 1.0).empty());
    EXPECT_TRUE(pixelsOf("", 1.0).empty());
    EXPECT_TRUE(pixelsOf("   ", 3.0).empty());
    EXPECT_EQ(pixelsOf(" 4", 1.0), moved(pixelsOf("4", 1.0), advanceOf(' ', '4', 1.0)));
    // Every printable ASCII character has ink, but the space.
    for (char c = '!'; c <= '~'; ++c) {
        EXPECT_FALSE(pixelsOf(std::string(1, c), 1.0).empty()) << c;
    }
}

// No scale at or below 0, no endless one, and no em above 2048 pixels gets a
// stamp; up to there every size does.
TEST(TextGlyphs, RefusesSizesBeyondAnyStamp) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double scale : {0.0, -1.0, inf, -inf, std::nan("")}) {
        EXPECT_EQ(textGlyphs().stamp(sheetFontHeight, scale, "1"), nullptr) << scale;
    }
    EXPECT_EQ(textGlyphs().stamp(-2049, 1.0, "."), nullptr);
    EXPECT_EQ(textGlyphs().stamp(-1025, 2.0, "."), nullptr);
    EXPECT_EQ(textGlyphs().stamp(std::numeric_limits<int>::min(), 1.0, "."), nullptr);
    EXPECT_NE(textGlyphs().stamp(-2048, 1.0, "."), nullptr);
    EXPECT_NE(textGlyphs().stamp(sheetFontHeight, 0.05, "1"), nullptr);
}

// The pixels of a stamp's mask, in the same (y, x) form as its runs.
Pixels maskPixelsOf(const TextStamp& stamp) {
    Pixels pixels;
    for (int r = 0; r < stamp.maskHeight; ++r) {
        for (int c = 0; c < stamp.maskPitch; ++c) {
            const std::uint8_t value =
                stamp.mask[static_cast<std::size_t>(r) * stamp.maskPitch + c];
            EXPECT_TRUE(value == 0 || value == 0xFF) << int{value};
            EXPECT_TRUE(value == 0 || c < stamp.maskWidth) << "set past the mask's width";
            if (value != 0) {
                pixels.emplace(stamp.maskTop + r, stamp.maskLeft + c);
            }
        }
    }
    return pixels;
}

Pixels runPixelsOf(const TextStamp& stamp) {
    Pixels pixels;
    for (const TextStamp::Run& run : stamp.runs) {
        for (int x = run.x; x < run.x + run.length; ++x) {
            pixels.emplace(run.y, x);
        }
    }
    return pixels;
}

struct MaskCase {
    const char* name;
    std::vector<TextStamp::Run> runs;
    // The mask's box and pitch; a width of 0 for no mask.
    int left, top, width, height, pitch;
};

TEST(TextStampMask, HoldsThePixelsOfTheRunsInWholeBlocksOfSixteen) {
    const MaskCase cases[] = {
        {"no runs", {}, 0, 0, 0, 0, 0},
        {"only runs of no length", {{3, 4, 0}, {5, 6, -2}}, 0, 0, 0, 0, 0},
        {"one pixel", {{7, 2, 1}}, 7, 2, 1, 1, 16},
        {"two runs on a row, a row left out between",
         {{0, 0, 2}, {5, 0, 3}, {1, 2, 1}},
         0,
         0,
         8,
         3,
         16},
        {"runs overlapping, before the top-left pixel",
         {{-4, -3, 6}, {-2, -3, 6}, {-4, 1, 1}},
         -4,
         -3,
         8,
         5,
         16},
        {"sixteen pixels wide", {{0, 0, 16}}, 0, 0, 16, 1, 16},
        {"seventeen pixels wide", {{0, 0, 16}, {16, 1, 1}}, 0, 0, 17, 2, 32},
        {"a run of no length beside the others", {{2, 1, 3}, {40, 9, 0}}, 2, 1, 3, 1, 16},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextStamp stamp;
        stamp.runs = c.runs;
        stamp.makeMask();
        EXPECT_EQ(stamp.maskWidth, c.width);
        EXPECT_EQ(stamp.maskPitch, c.pitch);
        if (c.width == 0) {
            EXPECT_TRUE(stamp.mask.empty());
            continue;
        }
        EXPECT_EQ(stamp.maskLeft, c.left);
        EXPECT_EQ(stamp.maskTop, c.top);
        EXPECT_EQ(stamp.maskHeight, c.height);
        EXPECT_EQ(stamp.mask.size(), static_cast<std::size_t>(c.pitch) * c.height);
        EXPECT_EQ(maskPixelsOf(stamp), runPixelsOf(stamp));
    }
}

TEST(TextStampMask, IsLeftOutWhenLargerThanAllowed) {
    TextStamp stamp;
    stamp.runs = {{0, 0, 17}, {0, 99, 1}};  // 32 by 100 bytes
    stamp.makeMask(3200);
    EXPECT_EQ(stamp.mask.size(), 3200u);
    stamp.makeMask(3199);
    EXPECT_TRUE(stamp.mask.empty());
    EXPECT_EQ(stamp.maskWidth, 0);
    EXPECT_EQ(stamp.maskHeight, 0);
}

// The glyphs keep the stamps of the texts they met; a stamp asked for again,
// after so many other texts that the kept ones were let go, is the same.
TEST(TextGlyphs, StampsATextAlikeWhenItIsKeptAndAfterTheKeptAreLetGo) {
    for (const double scale : {1.0, 5.0}) {
        SCOPED_TRACE(scale);
        const TextStamp shortOne = *textGlyphs().stamp(sheetFontHeight, scale, "17");
        const TextStamp first = *textGlyphs().stamp(sheetFontHeight, scale, "kvDun42");
        ASSERT_FALSE(first.mask.empty());
        EXPECT_EQ(maskPixelsOf(first), runPixelsOf(first));
        EXPECT_EQ(runPixelsOf(*textGlyphs().stamp(sheetFontHeight, scale, "kvDun42")),
                  runPixelsOf(first));
        for (int n = 0; n < 3000; ++n) {
            const std::string other = "kvDun" + std::to_string(1000000 + n * 7919);
            ASSERT_NE(textGlyphs().stamp(sheetFontHeight, scale, other), nullptr);
        }
        EXPECT_EQ(maskPixelsOf(*textGlyphs().stamp(sheetFontHeight, scale, "17")),
                  maskPixelsOf(shortOne));
        const TextStamp again = *textGlyphs().stamp(sheetFontHeight, scale, "kvDun42");
        EXPECT_EQ(runPixelsOf(again), runPixelsOf(first));
        EXPECT_EQ(maskPixelsOf(again), maskPixelsOf(first));
        EXPECT_EQ(again.maskLeft, first.maskLeft);
        EXPECT_EQ(again.maskTop, first.maskTop);
        // A text that starts as a kept one is a text of its own.
        EXPECT_NE(runPixelsOf(*textGlyphs().stamp(sheetFontHeight, scale, "kvDun4")),
                  runPixelsOf(first));
    }
}

// Long texts come and go (a map's name is new on every map): whichever of
// them are still kept, each is stamped alike every time it comes back, in
// turns longer and shorter than the texts kept.
TEST(TextGlyphs, StampsLongTextsAlikeAsTheyComeAndGo) {
    const std::vector<std::string> texts = {"kvDun1",    "kvDun1000001", "kvDun77",
                                            "kvDun7777", "kvDun42",      "Torvane dungeon maps"};
    const double scale = 1.0;
    std::vector<Pixels> first;
    for (const std::string& text : texts) {
        first.push_back(pixelsOf(text, scale));
    }
    for (const std::size_t turn : {texts.size(), std::size_t{3}, std::size_t{5}, std::size_t{1}}) {
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < turn; ++i) {
                const std::size_t k = (round * turn + i) % texts.size();
                SCOPED_TRACE(testing::Message() << texts[k] << " in turns of " << turn);
                const TextStamp* stamp = textGlyphs().stamp(sheetFontHeight, scale, texts[k]);
                ASSERT_NE(stamp, nullptr);
                EXPECT_EQ(runPixelsOf(*stamp), first[k]);
                EXPECT_EQ(maskPixelsOf(*stamp), first[k]);
            }
        }
    }
}

// Short texts (room numbers) are kept apart from the long ones and found by
// their bytes and length: every one of more short texts than are kept gets
// its own pixels, the digits set side by side, whether its stamp was made
// for it, kept, or is one of those beyond the kept; texts that share their
// first bytes (or all their bytes but the length) are not taken for one
// another.
TEST(TextGlyphs, StampsEveryShortTextAsItsOwnWhenManyAreMet) {
    std::vector<std::string> texts;
    for (int n = 0; n < 1000; ++n) {
        texts.push_back(std::to_string(n));
    }
    for (int n = 0; n < 100; ++n) {
        texts.push_back((n < 10 ? "0" : "") + std::to_string(n));
        texts.push_back("1" + std::to_string(1000 + n * 89).substr(1));
    }
    texts.push_back("7");
    texts.push_back(std::string("7\0", 2));
    texts.push_back(std::string("7\0\0\0", 4));
    const double scale = 2.0;
    auto composed = [scale](const std::string& text) {
        Pixels expected;
        int pen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\0') {
                continue;
            }
            expected = joined(expected, moved(pixelsOf(text.substr(i, 1), scale), pen));
            pen += advanceOf(static_cast<unsigned char>(text[i]), '0', scale);
        }
        return expected;
    };
    std::vector<Pixels> first;
    for (const std::string& text : texts) {
        first.push_back(pixelsOf(text, scale));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "'" << texts[i] << "' round " << round);
            const TextStamp* stamp = textGlyphs().stamp(sheetFontHeight, scale, texts[i]);
            ASSERT_NE(stamp, nullptr);
            EXPECT_EQ(runPixelsOf(*stamp), first[i]);
            EXPECT_EQ(maskPixelsOf(*stamp), first[i]);
            EXPECT_EQ(first[i], composed(texts[i]));
        }
    }
}

// The sheet's digits at natural size, as every build sets them. A change of
// the font, of stb_truetype or of the rules in text_glyphs.h shows here
// first: look at the new picture, and take it over when it still reads well.
TEST(TextGlyphs, SetsTheDigitsAtNaturalSizeAsThisPicture) {
    const char* expected =
        "..............................................................................\n"
        "..............................................................................\n"
        "..###....###.....####....####.......##...#####....####...######...###.....###.\n"
        ".##..#.....#.........#.......#......##...#.......##..........##..#...#...#...#\n"
        ".#...#.....#.........#.......#.....#.#...#.......#...........#...#...#...#...#\n"
        ".#...#.....#.........#......##....#..#...###.....####........#...##.##...#...#\n"
        ".#...##....#........##....###.....#..#......##...##..#......#.....###....#..##\n"
        ".#...#.....#.......##........#...#...#.......#...#...#......#....#...#....####\n"
        ".#...#.....#......##.........#...######......#...#...#......#....#...#.......#\n"
        ".##..#.....#.....##..........#.......#......##...#...#.....#.....#...#......##\n"
        "..###....#####...#####...####........#...####.....###......#.....####....####.\n"
        "..............................................................................\n";
    EXPECT_EQ(picture(pixelsOf("0123456789", 1.0), 12), expected);
}

}  // namespace
}  // namespace torvane::platform
