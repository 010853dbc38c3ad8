// The runs of set pieces along a grid line, as the walls and the exits walk
// them: where each starts and ends, found a word at a time.
#include <gtest/gtest.h>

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
    BitCursor nextFirst(firsts);
    BitCursor nextLast(lasts);
    Runs runs;
    while (!nextFirst.done()) {
        const int from = nextFirst.next();
        runs.emplace_back(from, nextLast.next() + 1);
    }
    EXPECT_TRUE(nextLast.done());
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

}  // namespace
}  // namespace torvane::model
