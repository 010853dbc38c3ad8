// The map model: what a person sees on a finished sheet, as geometry a virtual
// tabletop or a script can use. Rooms with their numbers and exits, walls
// (drawn black and wherever floor meets rock), doors, wide openings, pillars
// and corridor cells.
//
// The model is read from the finished drawing list, not from the generator's
// state: the list is replayed onto a raster of the sheet (later strokes cover
// earlier ones, so erased rooms and corridors are gone and opened walls are
// open), and the raster is read along every cell edge. Standard C++ only.
//
// Coordinates are map units (a grid cell is 10), x to the right and y down,
// with (0, 0) at the grid's top-left corner, sheet (10, 20). A stroke's
// coordinate is its centre line; the writers turn map units into cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane {
class kvDraw;
}

namespace torvane::model {

constexpr int cellUnits = 10;
constexpr int gridColumns = 24;
constexpr int gridRows = 32;
constexpr int mapWidth = gridColumns * cellUnits;
constexpr int mapHeight = gridRows * cellUnits;

// An axis-aligned segment from (x1, y1) to (x2, y2), map units.
struct Segment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool vertical() const { return x1 == x2; }
    friend bool operator==(const Segment&, const Segment&) = default;
};

enum class WallKind : std::uint8_t {
    Drawn,  // a black stroke on the sheet
    Rock,   // an edge where floor meets rock, with no stroke on it
};

struct Wall {
    Segment line;
    WallKind kind = WallKind::Drawn;
};

// A door in a wall: its gap, from end to end along the wall. A closed door has
// its thin leaf drawn across the gap; an open one is the gap between jambs.
struct Door {
    Segment gap;
    bool closed = true;
};

// A wide opening in a shared wall, or the mouth of a short passage; with
// pillars standing in it when `pillars`.
struct Opening {
    Segment gap;
    bool pillars = false;
};

// A pillar, a small black square standing in an opening, by its centre.
struct Pillar {
    int x = 0;
    int y = 0;
};
// Half the side of a pillar's square, in map units (the stroke is 3 sheet
// units wide).
constexpr double pillarHalfSide = 0.75;

enum class Side : std::uint8_t { North, East, South, West };
enum class ExitKind : std::uint8_t { Door, Doorway, Opening, Pillars };

// A way out of a room. `side` is the direction in which it leaves the room,
// `at` its middle along that side (an x for north and south, a y for east and
// west), `to` the room it leads to, or corridorExit.
struct Exit {
    Side side = Side::North;
    ExitKind kind = ExitKind::Door;
    double at = 0;
    int to = 0;
    friend bool operator==(const Exit&, const Exit&) = default;
};
constexpr int corridorExit = 0;

struct Room {
    int number = 0;
    int x = 0;  // the room's bounds, map units
    int y = 0;
    int width = 0;
    int height = 0;
    int blockColumn = 0;
    int blockRow = 0;
    std::vector<Exit> exits;  // north, east, south, west; then by `at`
};

struct Cell {
    int x = 0;
    int y = 0;
};

struct MapModel {
    std::int32_t number = 0;
    std::string name;
    std::vector<Room> rooms;  // in number order
    std::vector<Wall> walls;
    std::vector<Door> doors;
    std::vector<Opening> openings;
    std::vector<Pillar> pillars;
    std::vector<Cell> corridorCells;  // floor outside every room, in row order
};

// The model of the map that `draw` holds, a finished drawing list of the
// game master's copy (room numbers included). `number` and `name` are only
// stored. Any list gives a model; no input makes it read outside the list.
MapModel buildMapModel(const kvDraw& draw, std::int32_t number, std::string name);

}  // namespace torvane::model
