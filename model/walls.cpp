// The walls along the grid lines, read from the picture: every black piece
// and every piece where floor meets rock, outside the doors and openings.
#include "model/model_parts.h"

namespace torvane::model {

std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks,
                               LinePieces& pieces) {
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
        const LineBits& walled = lattice.bits(EdgeLattice::Walls, line);
        const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, line);
        const LineBits& before = lattice.bits(EdgeLattice::FloorBefore, line);
        const LineBits& after = lattice.bits(EdgeLattice::FloorAfter, line);
        const LineBits& marked = marks.marked(line);
        for (std::size_t w = 0; w < drawn.size(); ++w) {
            const std::uint64_t ink = walled[w] | leaves[w];
            drawn[w] = ink & ~marked[w];
            rock[w] = ~ink & (before[w] ^ after[w]) & ~marked[w];
            pieces[static_cast<std::size_t>(slot)][w] = drawn[w] | rock[w];
        }
        // Each run of one kind is a wall. The runs of both kinds never
        // overlap, so the n-th first piece of either kind belongs with the
        // n-th last piece of either kind.
        LineBits firsts{};
        LineBits lasts{};
        addRunEnds(drawn, firsts, lasts);
        addRunEnds(rock, firsts, lasts);
        forEachRun(firsts, lasts, [&](int t, int end) {
            walls.push_back(
                Wall{segmentOn(line, t, end), bitAt(drawn, t) ? WallKind::Drawn : WallKind::Rock});
        });
    }
    return walls;
}

}  // namespace torvane::model
