// The sheet read along the lines of the cell grid, one map unit at a time.
// Every wall, door, opening and pillar the generator draws lies on these lines
// (x = 10 i, y = 10 j), and every corridor's edge lies within a sheet unit of
// one. A piece [t, t + 1) of a line is read from the three pixels on its
// centre line at sheet units 2t, 2t + 1 and 2t + 2 from the line's start (its
// two ends and its middle) and from the pixels three units to either side.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/sheet.h"
#include "model/map_model.h"
#include "model/sheet_raster.h"

namespace torvane::model {

enum class Piece : std::uint8_t {
    Rock,  // rock on the line
    Open,  // floor on the line from end to end
    Wall,  // a black stroke three units wide
    Leaf,  // a black stroke one unit wide, floor on both sides: a door leaf
};

struct PieceState {
    Piece piece = Piece::Rock;
    bool floorBefore = false;  // floor west of a vertical line, north of a horizontal one
    bool floorAfter = false;
};

// A line of the grid: vertical at x = 10 index (0 to 24) or horizontal at
// y = 10 index (0 to 32).
struct GridLine {
    bool vertical = true;
    int index = 0;
    int length() const { return vertical ? mapHeight : mapWidth; }
    // The sheet coordinate across the line and of its start along it.
    int across() const { return vertical ? sheetX(index * cellUnits) : sheetY(index * cellUnits); }
    int alongStart() const { return vertical ? sheetY(0) : sheetX(0); }
    friend bool operator==(const GridLine&, const GridLine&) = default;
};

constexpr int lineCount(bool vertical) {
    return vertical ? gridColumns + 1 : gridRows + 1;
}

// A value for every piece of every grid line.
template <typename T>
class PerPiece {
  public:
    PerPiece()
        : vertical_(static_cast<std::size_t>(lineCount(true)) * mapHeight),
          horizontal_(static_cast<std::size_t>(lineCount(false)) * mapWidth) {}
    T& operator()(GridLine line, int t) { return slot(line, t); }
    // Sets every value to T{}.
    void reset() {
        std::fill(vertical_.begin(), vertical_.end(), T{});
        std::fill(horizontal_.begin(), horizontal_.end(), T{});
    }
    const T& operator()(GridLine line, int t) const {
        return const_cast<PerPiece*>(this)->slot(line, t);
    }

  private:
    T& slot(GridLine line, int t) {
        return line.vertical ? vertical_[static_cast<std::size_t>(line.index) * mapHeight +
                                         static_cast<std::size_t>(t)]
                             : horizontal_[static_cast<std::size_t>(line.index) * mapWidth +
                                           static_cast<std::size_t>(t)];
    }
    std::vector<T> vertical_;
    std::vector<T> horizontal_;
};

// Whether the line and piece lie on the grid.
inline bool onGrid(GridLine line, int t) {
    return line.index >= 0 && line.index < lineCount(line.vertical) && t >= 0 && t < line.length();
}

// Bits over the pieces of one grid line: piece t is bit t % 64 of word t / 64.
// Bits past the line's length are clear.
inline constexpr int pieceWords = (std::max(mapWidth, mapHeight) + 63) / 64;
using LineBits = std::array<std::uint64_t, pieceWords>;

inline bool bitAt(const LineBits& bits, int t) {
    return (bits[static_cast<std::size_t>(t) / 64] >> (static_cast<unsigned>(t) % 64) & 1u) != 0;
}

// The first piece from `from` on (below `end`) whose bit is set, or `end`.
int nextSet(const LineBits& bits, int from, int end);
// The first piece from `from` on (below `end`) whose bit is clear, or `end`.
int nextClear(const LineBits& bits, int from, int end);

// The slot of each line: the vertical ones first.
constexpr int lineSlot(GridLine line) {
    return line.vertical ? line.index : lineCount(true) + line.index;
}
inline constexpr int lineSlots = lineCount(true) + lineCount(false);

class EdgeLattice {
  public:
    enum Plane : std::uint8_t { Walls, Leaves, Opens, FloorBefore, FloorAfter, planeCount };

    // Every piece rock, with no floor beside it.
    EdgeLattice() : planes_{} {}
    // The pieces read from the raster (which sets every bit of every plane,
    // so they are not cleared first).
    explicit EdgeLattice(const SheetRaster& raster);
    // Reads every piece afresh from the raster.
    void read(const SheetRaster& raster);

    PieceState at(GridLine line, int t) const {
        const auto& p = planes_[static_cast<std::size_t>(lineSlot(line))];
        const Piece piece = bitAt(p[Walls], t)    ? Piece::Wall
                            : bitAt(p[Leaves], t) ? Piece::Leaf
                            : bitAt(p[Opens], t)  ? Piece::Open
                                                  : Piece::Rock;
        return PieceState{piece, bitAt(p[FloorBefore], t), bitAt(p[FloorAfter], t)};
    }
    // One plane of a line: the pieces that are walls, leaves or open, or that
    // have floor before or after them.
    const LineBits& bits(Plane plane, GridLine line) const {
        return planes_[static_cast<std::size_t>(lineSlot(line))][plane];
    }

  private:
    std::array<std::array<LineBits, planeCount>, lineSlots> planes_;
};

// Every grid line, vertical ones first.
std::vector<GridLine> allGridLines();

}  // namespace torvane::model
