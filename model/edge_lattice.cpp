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

// 64 bits of one plane of a line of the sheet from bit p on.
std::uint64_t bitsFrom(const SheetRaster::Line& line, int plane, int p) {
    const int w = p / 64;
    const unsigned shift = static_cast<unsigned>(p) % 64;
    return shift == 0 ? line.word(w, plane)
                      : line.word(w, plane) >> shift | line.word(w + 1, plane) << (64 - shift);
}

// The even bits of x (bits 0, 2, ..., 62) as bits 0 to 31.
std::uint64_t evens(std::uint64_t x) {
    x &= 0x5555555555555555ull;
    x = (x | x >> 1) & 0x3333333333333333ull;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFull;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
    return (x | x >> 16) & 0x00000000FFFFFFFFull;
}

// 64 pixels of a line from pixel q on and from q + 1 and q + 2 on, for the
// start, middle and end of the 32 pieces from pixel q on (piece t's at bits
// 2t): the words of its pixels from q and q + 64 on.
struct Shifted {
    std::uint64_t start;
    std::uint64_t middle;
    std::uint64_t end;
};
Shifted shifted(std::uint64_t here, std::uint64_t next) {
    return Shifted{here, here >> 1 | next << 63, here >> 2 | next << 62};
}

// Whether the sheet's lines hold every word the read takes: a line's last
// 64 pieces take the words of its pixels from 128 before the end's on, and
// one word more.
constexpr bool wordsSuffice(int alongStart, int length, int sheetSize) {
    const int lastChunk = alongStart + 128 * ((length + 63) / 64 - 1);
    return (lastChunk + 128 + 127) / 64 < (sheetSize + 63) / 64 + raster::SampledSheet::spareWords;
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
        for (int w = 0; w < pieceWords; ++w) {
            const int first = 64 * w;
            if (first >= length) {
                for (auto& p : planes) {
                    p[static_cast<std::size_t>(w)] = 0;
                }
                continue;
            }
            // The pixels of the 64 pieces, and one more.
            const int p = line.alongStart() + 2 * first;
            std::array<std::array<std::uint64_t, 3>, sources> words{};
            for (std::size_t k = 0; k < sources; ++k) {
                for (std::size_t j = 0; j < 3; ++j) {
                    words[k][j] = bitsFrom(lines[k], planeOf[k], p + 64 * static_cast<int>(j));
                }
            }
            std::array<std::uint64_t, planeCount> out{};
            for (std::size_t half = 0; half < 2; ++half) {
                auto of = [&](Source k) { return shifted(words[k][half], words[k][half + 1]); };
                const Shifted f = of(FloorOn);
                const Shifted k = of(BlackOn);
                const Shifted b1 = of(FloorBefore1);
                const Shifted a1 = of(FloorAfter1);
                const Shifted b3 = of(FloorBefore3);
                const Shifted a3 = of(FloorAfter3);
                // A thin stroke: ink with floor one unit to both sides.
                const std::uint64_t thinStart = k.start & b1.start & a1.start;
                const std::uint64_t thinMiddle = k.middle & b1.middle & a1.middle;
                const std::uint64_t thinEnd = k.end & b1.end & a1.end;
                // Black at both ends; or black at one end meeting floor at
                // the other (a wall that runs up to a gap or an opening); or a
                // black speck inside the piece. Black at one end meeting rock
                // is only the square end of a stroke on the piece before or
                // after.
                const std::uint64_t wall = (k.start & k.end) | (k.start & f.end) |
                                           (k.end & f.start) | (k.middle & ~k.start & ~k.end);
                // A leaf: thin wherever its ends are black, or thin in the
                // middle when neither end is.
                const std::uint64_t blackEnd = k.start | k.end;
                const std::uint64_t leaf =
                    wall & ((blackEnd & (~k.start | thinStart) & (~k.end | thinEnd)) |
                            (~blackEnd & thinMiddle));
                const std::array<std::uint64_t, planeCount> pixels{
                    wall & ~leaf, leaf, ~wall & f.start & f.end, b3.start | b3.middle | b3.end,
                    a3.start | a3.middle | a3.end};
                for (std::size_t q = 0; q < planeCount; ++q) {
                    out[q] |= evens(pixels[q]) << (32 * half);
                }
            }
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
