// The runs of set pieces along a grid line, as the walls and the exits walk
// them: where each starts and ends, found a word at a time.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model_parts.h"

namespace torvane::model {
namespace {

using Runs = std::vector<std::pair<int, int>>;

LineBits bitsOf(const Runs& runs) {
    LineBits bits{};
    for (const auto& [from, to] : runs) {
        for (int t = from; t < to; ++t) {
            bits[static_cast<std::size_t>(t) / 64] |= std::uint64_t{1} << (t % 64);
        }
    }
    return bits;
}

std::string text(const Runs& runs) {
    std::string out;
    for (const auto& [from, to] : runs) {
        out += "[" + std::to_string(from) + ", " + std::to_string(to) + ") ";
    }
    return out;
}

// The n-th first piece goes with the n-th last piece, also when the runs
// of two kinds that never overlap are put together.
Runs walked(const std::vector<LineBits>& kinds) {
    LineBits firsts{};
    LineBits lasts{};
    for (const LineBits& kind : kinds) {
        addRunEnds(kind, firsts, lasts);
    }
    Runs runs;
    forEachRun(firsts, lasts, [&](int from, int end) { runs.emplace_back(from, end); });
    int ends = 0;
    for (const std::uint64_t word : lasts) {
        ends += std::popcount(word);
    }
    EXPECT_EQ(static_cast<std::size_t>(ends), runs.size());
    return runs;
}

TEST(LineRuns, EachRunFromItsFirstToPastItsLastPiece) {
    const int end = pieceWords * 64;
    const struct {
        const char* name;
        Runs runs;
    } rows[] = {
        {"none", {}},
        {"single pieces at the words' edges", {{0, 1}, {63, 64}, {128, 129}, {255, 256}}},
        {"two pieces across a word's edge", {{63, 65}}},
        {"a run across a word's edge", {{60, 70}}},
        {"a run across three words", {{10, 200}}},
        {"a run to the last piece", {{300, end}}},
        {"the whole line", {{0, end}}},
        {"runs a piece apart", {{5, 6}, {7, 9}, {10, 64}, {65, 66}}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(text(walked({bitsOf(row.runs)})), text(row.runs)) << row.name;
    }
}

TEST(LineRuns, TwoKindsSideBySideStayTwoRuns) {
    // Drawn and rock pieces meet end to end: each kind's run is its own.
    const Runs drawn{{10, 20}, {64, 70}};
    const Runs rock{{20, 64}, {70, 71}};
    EXPECT_EQ(text(walked({bitsOf(drawn), bitsOf(rock)})),
              text(Runs{{10, 20}, {20, 64}, {64, 70}, {70, 71}}));
}

// A door's or opening's pieces are marked a word at a time: the pieces of
// the range that no earlier door or opening holds get its id, the others
// keep theirs, and nothing outside the range changes.
TEST(LineRuns, MarksOnlyTheFreePiecesOfARange) {
    const struct {
        const char* name;
        GridLine line;
        Runs earlier;  // marked 1 before
        int t0, t1;    // then marked 2 where free
    } rows[] = {
        {"an empty range", {false, 3}, {{5, 9}}, 20, 20},
        {"a door's ten pieces", {false, 3}, {}, 40, 50},
        {"across a word's edge", {true, 7}, {}, 60, 70},
        {"around an earlier door", {true, 7}, {{62, 66}}, 58, 72},
        {"over earlier ones at both ends", {false, 0}, {{0, 3}, {126, 130}}, 0, 130},
        {"to the line's end", {false, gridRows}, {{200, 210}}, 190, mapWidth},
        {"a whole upright line", {true, gridColumns}, {{63, 64}, {64, 65}}, 0, mapHeight},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto marks = std::make_unique<FeatureMarks>();
        for (const auto& [from, to] : row.earlier) {
            marks->setFree(row.line, from, to, 1);
        }
        marks->setFree(row.line, row.t0, row.t1, 2);
        const LineBits before = bitsOf(row.earlier);
        for (int t = 0; t < row.line.length(); ++t) {
            const int expected = bitAt(before, t) ? 1 : t >= row.t0 && t < row.t1 ? 2 : 0;
            ASSERT_EQ((*marks)(row.line, t), expected) << "piece " << t;
            ASSERT_EQ(bitAt(marks->marked(row.line), t), expected != 0) << "piece " << t;
        }
    }
}

// First pieces without last pieces to go with them (which addRunEnds never
// gives) end the walk: no run is made up and nothing past the line is read.
TEST(LineRuns, FirstsWithoutLastsGiveNoRun) {
    LineBits firsts{};
    firsts[pieceWords - 1] = std::uint64_t{1} << 63;
    LineBits lasts{};
    Runs runs;
    forEachRun(firsts, lasts, [&](int from, int end) { runs.emplace_back(from, end); });
    EXPECT_EQ(text(runs), "");
    firsts[0] = 1;
    lasts[0] = 2;
    runs.clear();
    forEachRun(firsts, lasts, [&](int from, int end) { runs.emplace_back(from, end); });
    EXPECT_EQ(text(runs), text(Runs{{0, 2}}));
}

}  // namespace
}  // namespace torvane::model
