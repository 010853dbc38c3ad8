// The sampled sheet: the rows and columns it keeps of a rendered sheet must
// hold exactly the pixels the whole sheet has there, for maps and for lists
// that reach what maps do not (slanted and wide lines, dots, texts, fills out
// of the sheet), and its own fills must set exactly the kept pixels of their
// rectangles, across the words' edges too.
#include "drawing/sampled_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "drawing/sheet.h"
#include "generator/dungeon.h"
#include "generator/features.h"
#include "tests/drawing/random_lists.h"

namespace torvane {
namespace {

using raster::SampledSheet;

// A run a character, so that texts put pixels on the kept lines too.
class RunGlyphs final : public raster::Glyphs {
  public:
    const raster::TextStamp* stamp(int, double, std::string_view text) override {
        auto found = stamps_.find(std::string(text));
        if (found != stamps_.end()) {
            return &found->second;
        }
        raster::TextStamp stamp;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            stamp.runs.push_back(raster::TextStamp::Run{static_cast<int>(i) * 6,
                                                        static_cast<int>(c % 11), 1 + c % 5});
        }
        return &stamps_.emplace(std::string(text), std::move(stamp)).first->second;
    }

  private:
    std::map<std::string, raster::TextStamp> stamps_;
};

// Two bits a pixel, so that both planes are told apart: slot s is s % 4.
raster::Paints<std::uint8_t> twoBitPaints() {
    raster::Paints<std::uint8_t> paints;
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        paints.bySlot[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(slot % 4);
    }
    paints.outside = 3;
    paints.background = 2;
    return paints;
}

// Rows and columns to keep: some at random, the sheet's edges, and those on
// either side of the words' edges.
std::vector<int> someLines(int size, std::mt19937& random, int count) {
    std::vector<int> lines{0, 1, 62, 63, 64, 65, 127, 128, size - 2, size - 1, -3, size + 4};
    for (int k = 0; k < count; ++k) {
        lines.push_back(std::uniform_int_distribution<int>(0, size - 1)(random));
    }
    return lines;
}

// Where the kept lines start their words: at pixel 0, at the grid's start
// as the map model has it, and at odd places.
struct Align {
    int x;
    int y;
};
constexpr Align aligns[] = {{0, 0}, {sheet::gridLeft, sheet::gridTop}, {63, 1}, {130, 64}};

// The first kept pixel where the sampled sheet and the whole one differ, or
// where a kept line's pixels taken every other one (Line::alternate) differ
// from the pixels one by one.
std::string differences(const kvDraw& draw, const raster::Options& options, unsigned seed,
                        Align align) {
    std::mt19937 random(seed);
    const int width = sheet::width;
    const int height = sheet::height;
    const auto paints = twoBitPaints();
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(width) * height);
    raster::render(draw, raster::Surface<std::uint8_t>{whole.data(), width, width, height}, paints,
                   options);
    const std::vector<int> rows = someLines(height, random, 40);
    const std::vector<int> columns = someLines(width, random, 30);
    // A lattice of points too, from an odd place, reaching past the sheet.
    const SampledSheet::Points points{static_cast<int>(seed % 7), 5 + static_cast<int>(seed % 3),
                                      17, 40, 50};
    SampledSheet sampled(width, height, rows, columns, align.x, align.y, points);
    raster::renderSampled(draw, sampled, paints, options);
    int keptPixels = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!sampled.kept(x, y)) {
                continue;
            }
            ++keptPixels;
            const unsigned want = whole[static_cast<std::size_t>(y) * width + x];
            const unsigned got = sampled.at(x, y, 9);
            const int dx = x - points.x0;
            const int dy = y - points.y0;
            const bool isPoint = dx >= 0 && dy >= 0 && dx % points.step == 0 &&
                                 dy % points.step == 0 && dx / points.step < points.columns &&
                                 dy / points.step < points.rows;
            if (isPoint && sampled.point(dx / points.step, dy / points.step, 9) != want) {
                std::ostringstream out;
                out << "point (" << x << ", " << y
                    << "): " << sampled.point(dx / points.step, dy / points.step, 9) << " against "
                    << want;
                return out.str();
            }
            if (got != want) {
                std::ostringstream out;
                out << "(" << x << ", " << y << "): " << got << " against " << want;
                return out.str();
            }
        }
    }
    // About 50 rows and 40 columns, less their crossings.
    if (keptPixels < 40 * width) {
        return "only " + std::to_string(keptPixels) + " pixels kept";
    }
    // Every word of every kept line, every other pixel, beside the pixels
    // one by one: those before the line's start and past its end read 0.
    auto alternates = [&](const SampledSheet::Line& line, int size, const char* what) {
        std::string found;
        auto pixel = [&](int p, int plane) {
            return p >= 0 && p < size ? line.at(p) >> plane & 1u : 0u;
        };
        // The line's words, and the spare one after them that the last
        // alternate() reads.
        const int words = (size + line.lead + 63) / 64 + SampledSheet::spareWords;
        for (int k = 0; found.empty() && k + 2 < words; ++k) {
            const int first = 64 * k - line.lead;
            for (int plane = 0; plane < SampledSheet::planes && found.empty(); ++plane) {
                const auto got = line.alternate(k, plane);
                for (int i = 0; i < 64; ++i) {
                    if ((got.evens >> i & 1u) != pixel(first + 2 * i, plane) ||
                        (got.odds >> i & 1u) != pixel(first + 2 * i + 1, plane)) {
                        found = std::string(what) + ", word " + std::to_string(k) + ", pixel " +
                                std::to_string(first + 2 * i);
                        break;
                    }
                }
                if (found.empty() && (got.next & 1u) != pixel(first + 128, plane)) {
                    found = std::string(what) + ", word " + std::to_string(k) + ", the next pixel";
                }
            }
        }
        return found;
    };
    for (int y = 0; y < height; ++y) {
        if (const int slot = sampled.rowSlot(y); slot >= 0) {
            if (auto found = alternates(sampled.row(slot), width, "row"); !found.empty()) {
                return found + " of row " + std::to_string(y);
            }
        }
    }
    for (int x = 0; x < width; ++x) {
        if (const int slot = sampled.columnSlot(x); slot >= 0) {
            if (auto found = alternates(sampled.column(slot), height, "column"); !found.empty()) {
                return found + " of column " + std::to_string(x);
            }
        }
    }
    return "";
}

TEST(SampledSheet, KeepsTheWholeSheetsPixelsOfMaps) {
    const std::int32_t numbers[] = {1, 12, 42, 1000001, 2147483647, -1};
    for (const std::int32_t number : numbers) {
        auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun", *draw);
        raster::Options lines;
        lines.pixels = false;
        lines.texts = false;
        RunGlyphs glyphs;
        raster::Options all;
        all.glyphs = &glyphs;
        for (const auto& [what, options] :
             {std::pair{"lines and boxes", lines}, std::pair{"with dots and texts", all}}) {
            for (const Align align : aligns) {
                EXPECT_EQ(differences(*draw, options, static_cast<unsigned>(number), align), "")
                    << "map " << number << ", " << what << ", words from " << align.x << ", "
                    << align.y;
            }
        }
    }
}

// Random lists of every command, slanted and wide lines and fills out of
// the sheet among them.
TEST(SampledSheet, KeepsTheWholeSheetsPixelsOfRandomLists) {
    RunGlyphs glyphs;
    raster::Options options;
    options.glyphs = &glyphs;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const auto draw = testing_lists::randomList(seed, 4);
        const Align align = aligns[seed % std::size(aligns)];
        EXPECT_EQ(differences(*draw, options, seed, align), "")
            << "list " << seed << ", words from " << align.x << ", " << align.y;
    }
}

// Leaving out the stretches of a map's dots and texts, which the options
// leave undrawn, changes no pixel; leaving out the whole list leaves the
// bare sheet, and leaving out a stretch of strokes loses them.
TEST(SampledSheet, LeavesOutTheStretchesAsked) {
    for (const std::int32_t number : {1, 12, 2147483647}) {
        SCOPED_TRACE(number);
        auto draw = std::make_unique<kvDraw>();
        auto features = std::make_unique<FeatureList>();
        makeDungeonWithFeatures(number, "kvDun", *draw, *features);
        std::vector<raster::Commands> undrawn;
        raster::Commands strokes;
        for (const Feature& f : *features) {
            if (f.kind == FeatureKind::GridDots || f.kind == FeatureKind::RoomNumber ||
                f.kind == FeatureKind::CreditLine || f.kind == FeatureKind::MapName) {
                undrawn.push_back(raster::Commands{f.first, f.first + f.commands});
            } else if (f.kind == FeatureKind::RoomWalls && strokes.end == 0) {
                strokes = raster::Commands{f.first, f.first + f.commands};
            }
        }
        std::sort(undrawn.begin(), undrawn.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_GT(undrawn.size(), 3u);
        ASSERT_GT(strokes.end, strokes.first);
        raster::Options options;
        options.pixels = false;
        options.texts = false;
        const auto paints = twoBitPaints();
        auto sampled = [&](std::vector<raster::Commands> leftOut) {
            std::vector<int> lines;
            for (int v = 0; v < sheet::height; v += 3) {
                lines.push_back(v);
            }
            auto sheet = std::make_unique<SampledSheet>(sheet::width, sheet::height, lines, lines);
            raster::renderSampled(*draw, *sheet, paints, options, leftOut);
            return sheet;
        };
        const auto whole = sampled({});
        auto differing = [&](const SampledSheet& other) {
            int count = 0;
            for (int y = 0; y < sheet::height; ++y) {
                for (int x = 0; x < sheet::width; ++x) {
                    count += whole->kept(x, y) && whole->at(x, y, 9) != other.at(x, y, 9);
                }
            }
            return count;
        };
        EXPECT_EQ(differing(*sampled(undrawn)), 0);
        const auto bare = sampled({raster::Commands{-5, draw->commandCount + 5}});
        for (const int y : {0, 99, 300, 678}) {
            for (const int x : {0, 99, 300, 498}) {
                EXPECT_EQ(bare->at(x, y, 9), paints.background) << x << ", " << y;
            }
        }
        EXPECT_GT(differing(*sampled({strokes})), 0);
    }
}

struct FillCase {
    const char* what;
    int x0, y0, x1, y1;
    unsigned value;
};

// Fills one after another on a small sheet, against a plain array of its
// pixels: across the words' edges, both planes set and cleared, clipped,
// empty.
TEST(SampledSheet, FillsSetExactlyTheKeptPixelsOfTheirBoxes) {
    const FillCase fills[] = {
        {"the whole sheet", 0, 0, 200, 150, 2},
        {"beyond the sheet", -5, -5, 205, 155, 1},
        {"within a word", 3, 2, 9, 140, 2},
        {"up to a word's edge", 10, 60, 64, 66, 3},
        {"from a word's edge", 64, 0, 70, 130, 0},
        {"across a word's edge", 60, 60, 68, 70, 2},
        {"across two words' edges", 1, 10, 199, 12, 1},
        {"across a corner", 195, -3, 210, 4, 3},
        {"one pixel", 128, 128, 129, 129, 0},
        {"two kept rows and two kept columns", 63, 64, 65, 66, 1},
        {"three kept rows", 0, 64, 200, 67, 2},
        {"empty", 20, 20, 20, 80, 3},
        {"corners the wrong way", 80, 80, 40, 40, 0},
        {"the last column and row", 199, 0, 200, 150, 1},
    };
    constexpr int width = 200;
    constexpr int height = 150;
    const std::vector<int> rows{0, 1, 2, 63, 64, 65, 66, 100, 128, 149};
    const std::vector<int> columns{0, 5, 63, 64, 65, 127, 128, 129, 198, 199};
    for (const Align align : aligns) {
        SCOPED_TRACE(::testing::Message() << "words from " << align.x << ", " << align.y);
        // Points from the corner, some on kept lines, the last row and
        // column of them past the sheet.
        SampledSheet sheet(width, height, rows, columns, align.x, align.y,
                           SampledSheet::Points{0, 1, 3, 70, 51});
        std::vector<unsigned> plain(static_cast<std::size_t>(width) * height, 0);
        for (const FillCase& f : fills) {
            sheet.fill(f.x0, f.y0, f.x1, f.y1, f.value);
            for (int y = std::max(f.y0, 0); y < std::min(f.y1, height); ++y) {
                for (int x = std::max(f.x0, 0); x < std::min(f.x1, width); ++x) {
                    plain[static_cast<std::size_t>(y) * width + x] = f.value;
                }
            }
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (sheet.kept(x, y)) {
                        ASSERT_EQ(sheet.at(x, y, 9), plain[static_cast<std::size_t>(y) * width + x])
                            << "after " << f.what << ", at (" << x << ", " << y << ")";
                    }
                }
            }
            // 64 columns of points lie on the sheet (at most 64 are kept)
            // and 50 rows; the rest are none.
            for (int j = 0; j <= 51; ++j) {
                for (int i = 0; i <= 70; ++i) {
                    const int x = 3 * i;
                    const int y = 1 + 3 * j;
                    const unsigned want =
                        i < 64 && y < height ? plain[static_cast<std::size_t>(y) * width + x] : 9u;
                    ASSERT_EQ(sheet.point(i, j, 9), want)
                        << "after " << f.what << ", point (" << i << ", " << j << ")";
                }
            }
        }
    }
}

TEST(SampledSheet, KeepsTheListedLinesAndNoOthers) {
    const std::vector<int> rows{5, 5, 0, -1, 90, 9};
    const std::vector<int> columns{7, 200, 3};
    const SampledSheet sheet(100, 90, rows, columns);
    EXPECT_EQ(sheet.rowSlot(0), 0);
    EXPECT_EQ(sheet.rowSlot(5), 1);
    EXPECT_EQ(sheet.rowSlot(9), 2);
    EXPECT_EQ(sheet.rowSlot(6), -1);
    EXPECT_EQ(sheet.rowSlot(90), -1);
    EXPECT_EQ(sheet.columnSlot(3), 0);
    EXPECT_EQ(sheet.columnSlot(7), 1);
    EXPECT_EQ(sheet.columnSlot(99), -1);
    EXPECT_TRUE(sheet.kept(50, 9));
    EXPECT_TRUE(sheet.kept(7, 50));
    EXPECT_FALSE(sheet.kept(50, 50));
    EXPECT_FALSE(sheet.kept(-1, 5));
    EXPECT_EQ(sheet.at(50, 50, 7), 7u);
    EXPECT_EQ(sheet.at(5, 90, 7), 7u);
}

}  // namespace
}  // namespace torvane
