#include "model/edge_lattice.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace torvane::model {

namespace {

// How far to either side of a line its floor is looked for: past the
// three-unit stroke on the line, inside a room's floor and a corridor's.
constexpr int sideReach = 3;

// A piece's start, middle and end for 64 pieces of one plane of a line of
// the sheet, the pieces (bit t piece t) from the start of the word at `at`
// on, the plane's words `stride` apart.
struct Thirds {
    std::uint64_t start;
    std::uint64_t middle;
    std::uint64_t end;
};
Thirds thirdsAt(const raster::SampledSheet::Word* at, std::size_t stride) {
    const auto pixels = SheetRaster::Line::alternateAt(at, stride);
    // The end of piece t is the start of piece t + 1, and that of the last
    // piece the even pixel after the 128.
    return Thirds{pixels.evens, pixels.odds, pixels.evens >> 1 | pixels.next << 63};
}

// Whether the sheet's lines hold every word the read takes: the sheet starts
// a word at each line's start (SheetRaster), the last 64 pieces of a line
// start 128 pixels on for each 64 pieces before, and their read takes the
// two words from there and the one after them.
constexpr bool wordsSuffice(int alongStart, int length, int sheetSize) {
    using raster::SampledSheet;
    const int lead = SampledSheet::leadOf(alongStart);
    const int lastStart = alongStart + lead + 128 * ((length + 63) / 64 - 1);
    return alongStart % 2 == 0 && lastStart % 64 == 0 &&
           lastStart / 64 + 2 < (sheetSize + lead + 63) / 64 + SampledSheet::spareWords;
}
static_assert(wordsSuffice(sheet::gridTop, mapHeight, sheet::height));
static_assert(wordsSuffice(sheet::gridLeft, mapWidth, sheet::width));
static_assert(static_cast<int>(Ink::Floor) == 1 && static_cast<int>(Ink::Black) == 2,
              "floor is plane 0 of the sheet, ink plane 1");

template <bool clear>
int nextOf(const LineBits& bits, int from, int end) {
    if (from >= end) {
        return end;
    }
    auto w = static_cast<std::size_t>(from) / 64;
    auto wordAt = [&](std::size_t i) { return clear ? ~bits[i] : bits[i]; };
    std::uint64_t word = wordAt(w) & (~std::uint64_t{0} << (static_cast<unsigned>(from) % 64));
    while (word == 0) {
        if (++w == bits.size()) {
            return end;
        }
        word = wordAt(w);
    }
    return std::min(static_cast<int>(w * 64) + std::countr_zero(word), end);
}

}  // namespace

int nextSet(const LineBits& bits, int from, int end) {
    return nextOf<false>(bits, from, end);
}

int nextClear(const LineBits& bits, int from, int end) {
    return nextOf<true>(bits, from, end);
}

std::vector<GridLine> allGridLines() {
    std::vector<GridLine> lines;
    for (const bool vertical : {true, false}) {
        for (int i = 0; i < lineCount(vertical); ++i) {
            lines.push_back(GridLine{vertical, i});
        }
    }
    return lines;
}

EdgeLattice::EdgeLattice(const SheetRaster& raster) {
    read(raster);
}

void EdgeLattice::read(const SheetRaster& raster) {
    // Sixty-four pieces at a time, from the bits of their pixels on the line
    // and on the lines one and three units before and after it (the sheet
    // keeps each as a run of bits along the grid line). Every pixel read
    // lies on the sheet: the lines run within the grid, which lies ten sheet
    // units or more inside the sheet's edges, and the words past a line's
    // end are read only for pieces past it, which are cleared.
    static_assert(sideReach <= SheetRaster::lineReach);
    // The lines read, as planes of the sheet: 0 floor, 1 ink.
    enum Source { FloorOn, BlackOn, FloorBefore1, FloorAfter1, FloorBefore3, FloorAfter3, sources };
    for (const GridLine line : allGridLines()) {
        const int at = line.across();
        auto lineAt = [&](int d) {
            return line.vertical ? raster.down(at + d) : raster.across(at + d);
        };
        const std::array<SheetRaster::Line, sources> lines{
            lineAt(0), lineAt(0), lineAt(-1), lineAt(1), lineAt(-sideReach), lineAt(sideReach)};
        constexpr std::array<int, sources> planeOf{0, 1, 0, 0, 0, 0};
        const int length = line.length();
        auto& planes = planes_[static_cast<std::size_t>(lineSlot(line))];
        // The word where the line's first piece starts, the same on every
        // line read along it, and each line's plane from there on.
        const int k0 = lines[FloorOn].wordOf(line.alongStart());
        std::array<const raster::SampledSheet::Word*, sources> from{};
        for (int s = 0; s < sources; ++s) {
            from[static_cast<std::size_t>(s)] =
                lines[static_cast<std::size_t>(s)].from(k0, planeOf[static_cast<std::size_t>(s)]);
        }
        // The sheet's lines across it share one stride, and those down it
        // another.
        const std::size_t stride = lines[FloorOn].stride;
        for (int w = 0; w < pieceWords; ++w) {
            const int first = 64 * w;
            if (first >= length) {
                for (auto& p : planes) {
                    p[static_cast<std::size_t>(w)] = 0;
                }
                continue;
            }
            // The 64 pieces from `first` start with word k0 + 2 w.
            const std::size_t offset = 2 * static_cast<std::size_t>(w) * stride;
            auto of = [&](Source s) { return thirdsAt(from[s] + offset, stride); };
            const Thirds f = of(FloorOn);
            const Thirds k = of(BlackOn);
            const Thirds b1 = of(FloorBefore1);
            const Thirds a1 = of(FloorAfter1);
            const Thirds b3 = of(FloorBefore3);
            const Thirds a3 = of(FloorAfter3);
            // A thin stroke: ink with floor one unit to both sides.
            const std::uint64_t thinStart = k.start & b1.start & a1.start;
            const std::uint64_t thinMiddle = k.middle & b1.middle & a1.middle;
            const std::uint64_t thinEnd = k.end & b1.end & a1.end;
            // Black at both ends; or black at one end meeting floor at the
            // other (a wall that runs up to a gap or an opening); or a black
            // speck inside the piece. Black at one end meeting rock is only
            // the square end of a stroke on the piece before or after.
            const std::uint64_t wall = (k.start & k.end) | (k.start & f.end) | (k.end & f.start) |
                                       (k.middle & ~k.start & ~k.end);
            // A leaf: thin wherever its ends are black, or thin in the middle
            // when neither end is.
            const std::uint64_t blackEnd = k.start | k.end;
            const std::uint64_t leaf =
                wall & ((blackEnd & (~k.start | thinStart) & (~k.end | thinEnd)) |
                        (~blackEnd & thinMiddle));
            const std::array<std::uint64_t, planeCount> out{
                wall & ~leaf, leaf, ~wall & f.start & f.end, b3.start | b3.middle | b3.end,
                a3.start | a3.middle | a3.end};
            const std::uint64_t kept = length - first >= 64
                                           ? ~std::uint64_t{0}
                                           : (std::uint64_t{1} << (length - first)) - 1;
            for (std::size_t q = 0; q < planeCount; ++q) {
                planes[q][static_cast<std::size_t>(w)] = out[q] & kept;
            }
        }
    }
}

}  // namespace torvane::model
