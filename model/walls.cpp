// The walls along the grid lines, read from the picture: every black piece
// and every piece where floor meets rock, outside the doors and openings.
#include <algorithm>
#include <array>
#include <cstdint>

#include "model/model_parts.h"

namespace torvane::model {

std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks) {
    constexpr std::uint8_t none = 0;
    constexpr std::uint8_t drawn = 1;
    constexpr std::uint8_t rock = 2;
    std::vector<Wall> walls;
    std::array<std::uint8_t, std::max(mapWidth, mapHeight)> kinds{};
    for (const GridLine line : allGridLines()) {
        const PieceState* state = &lattice.at(line, 0);
        const std::int32_t* mark = &marks(line, 0);
        const int length = line.length();
        for (int t = 0; t < length; ++t) {
            const PieceState& s = state[t];
            // Ink on the piece is a drawn wall. Floor on one side only is the
            // edge of the floor; floor on both sides (two corridors side by
            // side, with a seam of rock between them) lets the party through.
            const bool ink = s.piece == Piece::Wall || s.piece == Piece::Leaf;
            const std::uint8_t kind = ink ? drawn : s.floorBefore != s.floorAfter ? rock : none;
            kinds[static_cast<std::size_t>(t)] = mark[t] != 0 ? none : kind;
        }
        for (int t = 0; t < length; ++t) {
            const std::uint8_t kind = kinds[static_cast<std::size_t>(t)];
            if (kind == none) {
                continue;
            }
            int end = t + 1;
            while (end < length && kinds[static_cast<std::size_t>(end)] == kind) {
                ++end;
            }
            walls.push_back(
                Wall{segmentOn(line, t, end), kind == drawn ? WallKind::Drawn : WallKind::Rock});
            t = end - 1;
        }
    }
    return walls;
}

}  // namespace torvane::model
