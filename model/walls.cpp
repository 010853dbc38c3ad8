// The walls along the grid lines, read from the picture: every black piece
// and every piece where floor meets rock, outside the doors and openings.
#include "model/model_parts.h"

namespace torvane::model {

std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks) {
    enum class Kind { None, Drawn, Rock };
    std::vector<Wall> walls;
    for (const GridLine line : allGridLines()) {
        auto kindAt = [&](int t) {
            if (marks(line, t) != 0) {
                return Kind::None;
            }
            const PieceState& s = lattice.at(line, t);
            switch (s.piece) {
                case Piece::Wall:
                case Piece::Leaf:
                    return Kind::Drawn;
                case Piece::Rock:
                case Piece::Open:
                    // Floor on one side only: the edge of the floor. Floor on
                    // both sides (two corridors side by side, with a seam of
                    // rock between them) lets the party through.
                    return s.floorBefore != s.floorAfter ? Kind::Rock : Kind::None;
            }
            return Kind::None;
        };
        for (int t = 0; t < line.length(); ++t) {
            const Kind kind = kindAt(t);
            if (kind == Kind::None) {
                continue;
            }
            int end = t + 1;
            while (end < line.length() && kindAt(end) == kind) {
                ++end;
            }
            walls.push_back(Wall{segmentOn(line, t, end),
                                 kind == Kind::Drawn ? WallKind::Drawn : WallKind::Rock});
            t = end - 1;
        }
    }
    return walls;
}

}  // namespace torvane::model
