// The walls along the grid lines, read from the picture: every black piece
// and every piece where floor meets rock, outside the doors and openings.
#include "model/model_parts.h"

namespace torvane::model {

std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks) {
    std::vector<Wall> walls;
    // Maps have about 430 wall pieces; the passages' side walls are added
    // after them.
    walls.reserve(640);
    for (int slot = 0; slot < lineSlots; ++slot) {
        const bool vertical = slot < lineCount(true);
        const GridLine line{vertical, vertical ? slot : slot - lineCount(true)};
        // Ink on a piece is a drawn wall. Floor on one side only is the edge
        // of the floor; floor on both sides (two corridors side by side, with
        // a seam of rock between them) lets the party through. Doors and
        // openings are no walls.
        LineBits drawn{};
        LineBits rock{};
        LineBits any{};
        const LineBits& walled = lattice.bits(EdgeLattice::Walls, line);
        const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, line);
        const LineBits& before = lattice.bits(EdgeLattice::FloorBefore, line);
        const LineBits& after = lattice.bits(EdgeLattice::FloorAfter, line);
        const LineBits& marked = marks.marked(line);
        for (std::size_t w = 0; w < drawn.size(); ++w) {
            const std::uint64_t ink = walled[w] | leaves[w];
            drawn[w] = ink & ~marked[w];
            rock[w] = ~ink & (before[w] ^ after[w]) & ~marked[w];
            any[w] = drawn[w] | rock[w];
        }
        // Each run of one kind is a wall.
        const int length = line.length();
        for (int t = nextSet(any, 0, length); t < length;) {
            const bool isDrawn = bitAt(drawn, t);
            const int end = nextClear(isDrawn ? drawn : rock, t, length);
            walls.push_back(
                Wall{segmentOn(line, t, end), isDrawn ? WallKind::Drawn : WallKind::Rock});
            t = nextSet(any, end, length);
        }
    }
    return walls;
}

}  // namespace torvane::model
