#include "model/edge_lattice.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace torvane::model {

namespace {

// How far to either side of a line its floor is looked for: past the
// three-unit stroke on the line, inside a room's floor and a corridor's.
constexpr int sideReach = 3;

// What one pixel on a line tells, in four bits: bits 0 and 1 the ink on the
// line (0 rock, 1 floor, 2 black, 3 black one unit thin, with floor on both
// sides across the line: a door leaf), bit 2 floor three units before the
// line, bit 3 floor three units after it.
constexpr unsigned floorCode = 1;
constexpr unsigned thinCode = 3;
constexpr unsigned inkMask = 3;
constexpr unsigned floorBeforeBit = 4;
constexpr unsigned floorAfterBit = 8;

// The piece between two pixels a and b (its ends) with m its middle, from
// the inks on the line.
constexpr Piece classify(unsigned a, unsigned m, unsigned b) {
    const bool blackA = a >= 2;
    const bool blackB = b >= 2;
    // Black at both ends; or black at one end meeting floor at the other (a
    // wall that runs up to a gap or an opening); or a black speck inside the
    // piece. Black at one end meeting rock is only the square end of a stroke
    // on the piece before or after.
    const bool wall = (blackA && blackB) || (blackA && b == floorCode) ||
                      (blackB && a == floorCode) || (m >= 2 && !blackA && !blackB);
    if (wall) {
        const bool leaf = blackA || blackB
                              ? (!blackA || a == thinCode) && (!blackB || b == thinCode)
                              : m == thinCode;
        return leaf ? Piece::Leaf : Piece::Wall;
    }
    return a == floorCode && b == floorCode ? Piece::Open : Piece::Rock;
}

// A piece in one byte, a bit for each plane of the lattice.
constexpr std::uint8_t pieceByte(unsigned a, unsigned m, unsigned b) {
    const Piece piece = classify(a & inkMask, m & inkMask, b & inkMask);
    const unsigned any = a | m | b;
    unsigned byte = 0;
    byte |= piece == Piece::Wall ? 1u << EdgeLattice::Walls : 0u;
    byte |= piece == Piece::Leaf ? 1u << EdgeLattice::Leaves : 0u;
    byte |= piece == Piece::Open ? 1u << EdgeLattice::Opens : 0u;
    byte |= (any & floorBeforeBit) != 0 ? 1u << EdgeLattice::FloorBefore : 0u;
    byte |= (any & floorAfterBit) != 0 ? 1u << EdgeLattice::FloorAfter : 0u;
    return static_cast<std::uint8_t>(byte);
}

// pieceByte for every code of the ends and the middle: a | m << 4 | b << 8.
constexpr std::array<std::uint8_t, 4096> pieceTable = [] {
    std::array<std::uint8_t, 4096> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        table[i] = pieceByte(i & 15u, (i >> 4) & 15u, (i >> 8) & 15u);
    }
    return table;
}();

static_assert(std::endian::native == std::endian::little,
              "pixels are read as words with the first pixel in the low byte");
static_assert(static_cast<int>(Ink::Floor) == 1 && static_cast<int>(Ink::Black) == 2);

template <typename T>
std::uint64_t load(const T* p) {
    static_assert(sizeof(T) == 1);
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

constexpr std::uint64_t ones = 0x0101010101010101ull;

// The codes of eight pixels on a line at once, one a byte, from the pixels on
// the line, one and three units before it and one and three units after it
// (each a word of eight pixels, byte for byte).
std::uint64_t codes(std::uint64_t on, std::uint64_t before1, std::uint64_t after1,
                    std::uint64_t before3, std::uint64_t after3) {
    // Ink is 2 and floor 1: (on >> 1) & 1 is ink, a neighbour & 1 floor.
    return on | ((on >> 1) & before1 & after1 & ones) | ((before3 & ones) << 2) |
           ((after3 & ones) << 3);
}

// Bit b of each of eight bytes, as the eight bits of a byte (the first
// byte's in bit 0).
std::uint64_t gather(std::uint64_t bytes, unsigned b) {
    return ((bytes >> b) & ones) * 0x0102040810204080ull >> 56;
}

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
    // Each pixel on a line is read once; a piece takes its two ends and its
    // middle, and shares its ends with the pieces beside it. Every pixel
    // read lies on the sheet: the lines run within the grid, which lies ten
    // sheet units or more inside the sheet's edges, and nothing is read
    // farther than three units to either side, or (a horizontal line's last
    // word) seven units past its end.
    constexpr int width = SheetRaster::width;
    constexpr int columns = lineCount(true);
    constexpr std::size_t span = 2 * mapHeight + 8;
    // The codes of the vertical lines, read row by row across all of them
    // (so that the sheet is read in order), then of one horizontal line.
    std::array<std::array<std::uint8_t, span>, columns> uprights;
    std::array<std::uint8_t, span> across{};
    const int start = GridLine{true, 0}.alongStart();
    // A line's eight pixels from three before it mostly stay the same from
    // one row to the next: their code is worked out only when they change.
    std::array<std::uint64_t, columns> seen{};
    std::array<std::uint8_t, columns> code{};
    for (int k = 0; k < 2 * mapHeight + 1; ++k) {
        const Ink* row = raster.data() + (start + k) * width - sideReach;
        for (int i = 0; i < columns; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::uint64_t w = load(row + GridLine{true, i}.across());
            if (w != seen[at] || k == 0) {
                seen[at] = w;
                code[at] =
                    static_cast<std::uint8_t>(codes(w, w << 8, w >> 8, w << 24, w >> 24) >> 24);
            }
            uprights[at][static_cast<std::size_t>(k)] = code[at];
        }
    }
    // Each line's pieces, a byte each, and eight bytes past its end clear.
    std::array<std::uint8_t, std::max(mapWidth, mapHeight) + 8> pieces{};
    for (const GridLine line : allGridLines()) {
        const std::uint8_t* pixels = uprights[0].data();
        if (line.vertical) {
            pixels = uprights[static_cast<std::size_t>(line.index)].data();
        } else {
            const int count = 2 * line.length() + 1;
            const Ink* p = raster.data() + line.across() * width + line.alongStart();
            for (int k = 0; k < count; k += 8, p += 8) {
                const std::uint64_t w =
                    codes(load(p), load(p - width), load(p + width), load(p - sideReach * width),
                          load(p + sideReach * width));
                std::memcpy(&across[static_cast<std::size_t>(k)], &w, sizeof w);
            }
            pixels = across.data();
        }
        const int length = line.length();
        // Four pieces at a time (every line's length is a multiple of four):
        // along most of a line their nine pixels read the same, and so do
        // the pieces.
        static_assert(mapWidth % 4 == 0 && mapHeight % 4 == 0);
        for (int t = 0; t < length; t += 4) {
            const std::uint8_t* k = pixels + 2 * t;
            if (load(k) == k[0] * ones && k[8] == k[0]) {
                const unsigned c = k[0];
                std::memset(&pieces[static_cast<std::size_t>(t)], pieceTable[c | c << 4 | c << 8],
                            4);
                continue;
            }
            for (int j = 0; j < 4; ++j) {
                const unsigned a = k[2 * j];
                const unsigned m = k[2 * j + 1];
                const unsigned b = k[2 * j + 2];
                pieces[static_cast<std::size_t>(t + j)] = pieceTable[a | m << 4 | b << 8];
            }
        }
        std::memset(&pieces[static_cast<std::size_t>(length)], 0, 8);
        auto& planes = planes_[static_cast<std::size_t>(lineSlot(line))];
        for (std::size_t w = 0; w < static_cast<std::size_t>(pieceWords); ++w) {
            std::array<std::uint64_t, planeCount> words{};
            for (std::size_t j = 0; j < 8 && 64 * w + 8 * j < static_cast<std::size_t>(length);
                 ++j) {
                const std::uint64_t bytes = load(&pieces[64 * w + 8 * j]);
                for (unsigned p = 0; p < planeCount; ++p) {
                    words[p] |= gather(bytes, p) << (8 * j);
                }
            }
            for (unsigned p = 0; p < planeCount; ++p) {
                planes[p][w] = words[p];
            }
        }
    }
}

}  // namespace torvane::model
