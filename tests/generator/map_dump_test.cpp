/*
 * Checks the text form of a drawing list: colour lines, then one line per command, then the draws
 * count the caller passes in. Hand-built lists are compared with literal text or with lines built
 * one by one, which pins the format. The other ways of writing, in pieces, into a reused string
 * and as a digest, are then held to what dumpText gives for the same list. Generated maps tie the
 * writer to the generator, and the catalogue tests check that maps made on several threads still
 * give their lines in the order of the numbers and pass failures on.
 */
#include "dump/map_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/map_catalogue.h"
#include "digest/sha256.h"
#include "generator/dungeon.h"
#include "generator/grid_dots.h"

namespace torvane {
namespace {

TEST(MapDumpTest, EveryCommandKindInItsLineFormat) {
    const auto draw = std::make_unique<kvDraw>();
    const int white = draw->addColor(255, 255, 255);
    const int tan = draw->addColor(240, 180, 120);
    draw->addLine(10, 20, 30, 40, tan, 17);
    // Coordinates are kept in 16 bits, so 40000 comes back as 40000 - 65536 = -25536. Like a line,
    // a box is stored as two commands, a move to its first corner and then the box itself.
    draw->addBox(-1, 0, 40000, 7, white);
    draw->addPixel(11, 20, tan);
    draw->addText(26, 1, "a credit line, with spaces", white);
    // An empty text still gets its line, which then ends in the space that separates the fields
    // from the text.
    draw->addText(360, 668, "", tan);
    EXPECT_EQ(dumpText(*draw, 189),
              "color 0 255 255 255\n"
              "color 1 240 180 120\n"
              "move 10 20 1\n"
              "line 30 40 1 17\n"
              "move -1 0 0\n"
              "box -25536 7 0\n"
              "pixel 11 20 1\n"
              "text 26 1 0 0 a credit line, with spaces\n"
              "text 360 668 1 1 \n"
              "draws 189\n");
}

// Every stored value, at the edges of the writer's digit table and of the
// 16-bit range, reads as its decimal number.
TEST(MapDumpTest, NumbersAtEveryDigitCountAndSign) {
    // The values sit on both sides of each change in digit count, such as 99 and 100, and end with
    // the lowest 16-bit value, which has no positive counterpart.
    const std::vector<int> values = {0,   1,    9,    10,   11,    99,     100,   101,
                                     999, 1000, 1001, 9999, 10000, 32767,  -1,    -9,
                                     -10, -99,  -100, -999, -1000, -32767, -32768};
    const auto draw = std::make_unique<kvDraw>();
    std::string expected;
    for (const int v : values) {
        draw->addPixel(v, -v, v);
        draw->addLine(v, v, v, v, v, v);
        const std::string n = std::to_string(v);
        // Negating -32768 gives 32768, which wraps back to -32768 in 16 bits, so the expected y
        // keeps its sign for that value alone.
        const std::string m = std::to_string(v == -32768 ? -32768 : -v);
        expected += "pixel " + n + ' ' + m + ' ' + n + '\n';
        expected += "move " + n + ' ' + n + ' ' + n + '\n';
        expected += "line " + n + ' ' + n + ' ' + n + ' ' + n + '\n';
    }
    // The draws count is the largest 64-bit unsigned value, 20 digits long, so it must not pass
    // through a signed or narrower type.
    EXPECT_EQ(dumpText(*draw, 18446744073709551615u), expected + "draws 18446744073709551615\n");
}

// The pieces, joined, are the text, each piece short, for lists whose texts
// fit in a piece or span several; a string that is reused takes the same text.
TEST(MapDumpTest, PiecesMakeUpTheText) {
    struct Row {
        const char* name;
        std::function<void(kvDraw&)> fill;
    };
    const Row rows[] = {
        {"empty", [](kvDraw&) {}},
        {"map 1", [](kvDraw& draw) { makeDungeon(1, "kvDun1.gif", draw); }},
        {"texts longer than a piece",
         [](kvDraw& draw) {
             draw.addColor(1, 2, 3);
             draw.addPixel(1, 2, 0);
             // This text alone fills three pieces and part of a fourth, while the next one is
             // exactly a piece long. The pixel after them shows that short lines follow correctly
             // once a long text has been split.
             draw.addText(5, 6, std::string(3 * dumpPieceSize + 17, 'a').c_str(), 0);
             draw.addText(7, 8, std::string(dumpPieceSize, 'b').c_str(), 0);
             draw.addPixel(3, 4, 0);
         }},
    };
    // Starts with content and is carried from row to row, so text that was appended rather than
    // replaced would show at once.
    std::string reused = "left over from before";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto draw = std::make_unique<kvDraw>();
        row.fill(*draw);
        const std::string text = dumpText(*draw, 7);
        std::string joined;
        dumpPieces(*draw, 7, [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            // A piece may run over the nominal size by up to 64 characters, so a consumer must not
            // assume dumpPieceSize is a hard limit.
            EXPECT_LE(piece.size(), dumpPieceSize + 64);
            // Copied during the call, so the test does not rely on the view staying valid
            // afterwards.
            joined.append(piece);
        });
        EXPECT_EQ(joined, text);
        dumpTextInto(reused, *draw, 7);
        EXPECT_EQ(reused, text);
        EXPECT_EQ(digest::dumpSha256Hex(*draw, 7), digest::sha256Hex(text));
    }
}

// The driver's grid dots are written from a copy made once; a list that holds
// them exactly, or nearly, or in another colour reads as line by line.
TEST(MapDumpTest, GridDotsReadAsTheirLines) {
    const GridDots& dots = driversSheetDots();
    // Must hold before the rows run, since they index the first and last dots.
    ASSERT_EQ(dots.xs.size(), 8336u);
    const int n = static_cast<int>(dots.xs.size());
    struct Row {
        const char* name;
        int count;   // dots appended
        int colour;  // their colour slot
        int moved;   // the dot moved one unit right, or -1
        bool twice;  // the dots appended a second time
    };
    const Row rows[] = {
        {"all of them", n, 9, -1, false},           {"twice over", n, 9, -1, true},
        {"the last one moved", n, 9, n - 1, false}, {"the first one moved", n, 9, 0, false},
        {"in another colour", n, 3, -1, false},     {"one short", n - 1, 9, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto draw = std::make_unique<kvDraw>();
        // A lone pixel equal to the first dot, placed before the run. A match begun here fails at
        // the next command, and the writer must still find the right text for the dots that
        // follow.
        draw->addPixel(dots.xs[0], dots.ys[0], 9);
        // A copy, because a row may shorten the run or move a dot, and the shared dots must stay
        // as they are for the other rows.
        std::vector<std::int16_t> xs(dots.xs.begin(), dots.xs.begin() + row.count);
        if (row.moved >= 0) {
            ++xs[static_cast<std::size_t>(row.moved)];
        }
        for (int times = row.twice ? 2 : 1; times > 0; --times) {
            draw->addPixels(xs.data(), dots.ys.data(), row.count, row.colour);
        }
        // Shows that writing resumes at the right command after the dots, whether or not the
        // ready-made copy was used.
        draw->addText(1, 2, "after", 0);
        std::string expected;
        // The expected text is built one command at a time, so no run of dots is seen as a whole
        // on this side.
        for (int i = 0; i < draw->commandCount; ++i) {
            appendCommandLine(expected, *draw, i);
        }
        EXPECT_EQ(dumpText(*draw, 1), expected + "draws 1\n");
    }
}

TEST(MapDumpTest, AConsumersFailureStopsTheWriting) {
    const auto draw = std::make_unique<kvDraw>();
    makeDungeon(3, "kvDun3.gif", *draw);
    int pieces = 0;
    EXPECT_THROW(dumpPieces(*draw, 0,
                            [&](std::string_view) {
                                // Counted before the throw, so a final count of 1 means that no
                                // second piece was offered after the failure.
                                ++pieces;
                                throw std::runtime_error("full");
                            }),
                 std::runtime_error);
    EXPECT_EQ(pieces, 1);
}

// A list emptied with clear and used again gives each map exactly as a fresh
// one does, after maps with more or fewer commands and texts past its store.
TEST(MapDumpTest, AClearedListMakesTheSameMapsAsAFreshOne) {
    const auto reused = std::make_unique<kvDraw>();
    for (int k = 0; k < 60; ++k) {
        reused->addText(k, k, std::string(200, 'x').c_str(), 5);
    }
    // Leaves a colour behind as well as texts. If clear kept it, the next map's colours would
    // start at slot 1 and their lines would differ.
    reused->addColor(9, 9, 9);
    for (const std::int32_t number : {1, 1000001, 2, 77, 2147483647}) {
        reused->clear();
        const std::string name = defaultMapName(number);
        GenerationStats stats;
        // The stats supply the draws count for the closing line, which dumpMap on the other side
        // gets from its own run.
        makeDungeonWithStats(number, name.c_str(), *reused, stats);
        EXPECT_EQ(dumpText(*reused, stats.draws), dumpMap(number, name.c_str())) << number;
    }
}

TEST(MapDumpTest, AnEmptyListIsItsDrawsLine) {
    const auto draw = std::make_unique<kvDraw>();
    EXPECT_EQ(dumpText(*draw, 0), "draws 0\n");
}

TEST(MapDumpTest, AnUnknownCodeStaysVisible) {
    const auto draw = std::make_unique<kvDraw>();
    draw->addPixel(1, 2, 3);
    // The code is overwritten after the pixel is stored, so its x, y and colour remain and are
    // written out behind the unknown code.
    draw->code[0] = 3;
    EXPECT_EQ(dumpText(*draw, 0), "code 3 1 2 3\ndraws 0\n");
}

TEST(MapDumpTest, MapOfNumberOne) {
    const std::string text = dumpMap(1, "kvDun1.gif");
    // The sum is 11 colour lines, 9287 command lines and the draws line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11 + 9287 + 1);
    EXPECT_EQ(text.substr(0, 20), "color 0 255 255 255\n");
    EXPECT_TRUE(text.ends_with("\ntext 360 668 2 40 kvDun1.gif\ndraws 189\n"))
        << text.substr(text.size() - 80);
    EXPECT_EQ(defaultMapName(1), "kvDun1.gif");
    EXPECT_EQ(defaultMapName(2147483647), "kvDun2147483647.gif");
}

TEST(MapDumpTest, TheNameIsTheOnlyDifference) {
    std::string a = dumpMap(5, "kvDun5.gif");
    const std::string b = dumpMap(5, "another name");
    // Replaces the first occurrence only, 10 being the length of the old name. The texts match
    // only if the name occurs once and nothing else, such as the draws count, depends on it.
    a.replace(a.find("kvDun5.gif"), 10, "another name");
    EXPECT_EQ(a, b);
}

// Both forms: the line made from the dump text, and from the list and draws.
TEST(CatalogueTest, LinesComeInOrderWhateverTheThreads) {
    // Deliberately unsorted, so lines sorted by number would fail. With nine numbers, 16 threads
    // also covers having more threads than maps.
    const std::vector<std::int32_t> numbers = {7, 3, 1000001, 1, 42, 2, 9, 11, 5};
    for (const bool fromList : {false, true})
        for (int threads : {1, 3, 16}) {
            SCOPED_TRACE(fromList ? "lines from the list" : "lines from the text");
            std::vector<std::string> lines;
            const auto numberAt = [&](std::int64_t i) {
                return numbers[static_cast<std::size_t>(i)];
            };
            // The vector has no lock, so this relies on emit being called for one line at a time.
            const auto emit = [&](const std::string& line) { lines.push_back(line); };
            if (fromList) {
                // The parameters of the line maker choose the form: a list and a draws count here,
                // the finished dump text in the other branch.
                catalogueMaps(
                    static_cast<std::int64_t>(numbers.size()), numberAt, threads,
                    [](std::int32_t number, const kvDraw& draw, std::uint64_t draws) {
                        return std::to_string(number) + ' ' +
                               std::to_string(dumpText(draw, draws).size());
                    },
                    emit);
            } else {
                catalogueMaps(
                    static_cast<std::int64_t>(numbers.size()), numberAt, threads,
                    [](std::int32_t number, const std::string& dump) {
                        return std::to_string(number) + ' ' + std::to_string(dump.size());
                    },
                    emit);
            }
            ASSERT_EQ(lines.size(), numbers.size()) << threads;
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                // The catalogue is given no names, so this also checks that it names each map with
                // defaultMapName; another name length would change the size in the line.
                const std::string dump = dumpMap(numbers[i], defaultMapName(numbers[i]).c_str());
                EXPECT_EQ(lines[i], std::to_string(numbers[i]) + ' ' + std::to_string(dump.size()))
                    << threads << " threads, line " << i;
            }
        }
}

TEST(CatalogueTest, AFailureOnAnyThreadReachesTheCaller) {
    std::atomic<int> emitted{0};
    EXPECT_THROW(catalogueMaps(
                     500, [](std::int64_t i) { return static_cast<std::int32_t>(i + 1); }, 4,
                     [](std::int32_t number, const std::string&) -> std::string {
                         // Index i gives number i + 1, so 77 comes from index 76 and at most 76
                         // lines can precede it.
                         if (number == 77) {
                             throw std::runtime_error("map 77");
                         }
                         return {};
                     },
                     [&](const std::string&) { ++emitted; }),
                 std::runtime_error);
    // The batch holding 77 is never emitted.
    EXPECT_LT(emitted.load(), 77);
}

TEST(CatalogueTest, NothingToMake) {
    // Raised by both the line maker and emit, so 0 at the end means that neither ran.
    int calls = 0;
    catalogueMaps(
        0, [](std::int64_t) { return 1; }, 4,
        [&](std::int32_t, const std::string&) { return std::to_string(++calls); },
        [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace torvane
