// The sheet read along the lines of the cell grid, one map unit at a time.
// Every wall, door, opening and pillar the generator draws lies on these lines
// (x = 10 i, y = 10 j), and every corridor's edge lies within a sheet unit of
// one. A piece [t, t + 1) of a line is read from the three pixels on its
// centre line at sheet units 2t, 2t + 1 and 2t + 2 from the line's start (its
// two ends and its middle) and from the pixels three units to either side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "drawing/sheet.h"
#include "model/map_model.h"
#include "model/sheet_raster.h"

namespace torvane::model {

// Map units to sheet units, as the generator places the map on the sheet.
constexpr int sheetX(int x) {
    return sheet::unitsPerMapUnit * x + sheet::gridLeft;
}
constexpr int sheetY(int y) {
    return sheet::unitsPerMapUnit * y + sheet::gridTop;
}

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

class EdgeLattice {
  public:
    EdgeLattice() = default;
    explicit EdgeLattice(const SheetRaster& raster);
    // Reads every piece afresh from the raster.
    void read(const SheetRaster& raster);
    const PieceState& at(GridLine line, int t) const { return pieces_(line, t); }

  private:
    PerPiece<PieceState> pieces_;
};

// Every grid line, vertical ones first.
std::vector<GridLine> allGridLines();

}  // namespace torvane::model
