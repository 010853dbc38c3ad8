#include "model/edge_lattice.h"

#include <array>
#include <cstddef>

namespace torvane::model {

namespace {

// How far to either side of a line its floor is looked for: past the
// three-unit stroke on the line, inside a room's floor and a corridor's.
constexpr int sideReach = 3;

// What one pixel on a line tells: the ink on the line, whether a black pixel
// there is one unit thin (floor on both sides across the line: a door leaf),
// and whether floor lies three units to either side.
struct LinePixel {
    Ink ink;
    bool thin;
    bool floorBefore;
    bool floorAfter;
};

PieceState classify(const LinePixel& a, const LinePixel& m, const LinePixel& b) {
    const bool blackA = a.ink == Ink::Black;
    const bool blackB = b.ink == Ink::Black;
    // Black at both ends; or black at one end meeting floor at the other (a
    // wall that runs up to a gap or an opening); or a black speck inside the
    // piece. Black at one end meeting rock is only the square end of a stroke
    // on the piece before or after.
    const bool wall = (blackA && blackB) || (blackA && b.ink == Ink::Floor) ||
                      (blackB && a.ink == Ink::Floor) ||
                      (m.ink == Ink::Black && !blackA && !blackB);
    PieceState state;
    if (wall) {
        const bool leaf = blackA || blackB ? (!blackA || a.thin) && (!blackB || b.thin) : m.thin;
        state.piece = leaf ? Piece::Leaf : Piece::Wall;
    } else if (a.ink == Ink::Floor && b.ink == Ink::Floor) {
        state.piece = Piece::Open;
    }
    state.floorBefore = a.floorBefore || m.floorBefore || b.floorBefore;
    state.floorAfter = a.floorAfter || m.floorAfter || b.floorAfter;
    return state;
}

}  // namespace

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
    // Each pixel on a line is read once; a piece takes its two ends and its
    // middle, and shares its ends with the pieces beside it.
    std::array<LinePixel, 2 * mapHeight + 1> pixels{};
    for (const GridLine line : allGridLines()) {
        // Every pixel read lies on the sheet: the lines run within the
        // grid, which lies ten sheet units or more inside the sheet's edges,
        // and nothing is read farther than three units to either side.
        const int across = line.across();
        const int start = line.alongStart();
        const int count = 2 * line.length() + 1;
        const std::ptrdiff_t step = line.vertical ? SheetRaster::width : 1;
        const std::ptrdiff_t side = line.vertical ? 1 : SheetRaster::width;
        const Ink* p = line.vertical ? raster.data() + start * step + across
                                     : raster.data() + across * side + start;
        for (int k = 0; k < count; ++k, p += step) {
            const Ink ink = *p;
            pixels[static_cast<std::size_t>(k)] =
                LinePixel{ink, ink == Ink::Black && p[-side] == Ink::Floor && p[side] == Ink::Floor,
                          p[-sideReach * side] == Ink::Floor, p[sideReach * side] == Ink::Floor};
        }
        for (int t = 0; t < line.length(); ++t) {
            const auto k = static_cast<std::size_t>(2 * t);
            pieces_(line, t) = classify(pixels[k], pixels[k + 1], pixels[k + 2]);
        }
    }
}

}  // namespace torvane::model
