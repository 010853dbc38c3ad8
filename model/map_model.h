// The map model: what a person sees on a finished sheet, as geometry a virtual
// tabletop or a script can use. Rooms with their numbers and exits, the areas
// that rooms sharing floor form, the corridor networks, walls (drawn black
// and wherever floor meets rock), doors, wide openings and pillars.
//
// The model is made from the generator's feature records: which room is
// which, where each door, doorway, opening, pillar and passage lies. The
// picture is asked only whether a feature still shows after the strokes
// drawn later (erased rooms and corridors are gone, opened walls are open),
// and where the walls and the edges of the floor run; that picture comes
// from one function (sheet_raster.h). Standard C++ only.
//
// Coordinates are map units (a grid cell is 10), x to the right and y down,
// with (0, 0) at the grid's top-left corner (sheet::gridLeft, sheet::gridTop). A stroke's
// coordinate is its centre line; the writers turn map units into cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "drawing/sheet.h"

namespace torvane {
class kvDraw;
class FeatureList;
}  // namespace torvane

namespace torvane::model {

constexpr int cellUnits = sheet::mapUnitsPerCell;
constexpr int gridColumns = sheet::columns;
constexpr int gridRows = sheet::rows;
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
// west), `to` the room it leads to, or corridorExit; `corridor` the index of
// the corridor network it opens onto (into MapModel::corridors), or -1;
// `passes` the door or opening it goes through: 1 + its index into the
// doors, or 1 + the doors' count + its index into the openings.
struct Exit {
    Side side = Side::North;
    ExitKind kind = ExitKind::Door;
    double at = 0;
    int to = 0;
    int corridor = -1;
    int passes = 0;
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
    int area = 0;             // the id of its area (Area::id); 0 for none
};

struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Rooms that share floor on the picture (their floors meet with no wall, door,
// doorway or opening between them) form one area: what the party sees as one
// room. Its cells are that floor, the cells of the rooms' boxes that show it.
struct Area {
    int id = 0;              // 1, 2, ... in the order of their least room number
    std::vector<int> rooms;  // room numbers, ascending
    std::vector<Point>
        outline;              // the floor's outline, map units, clockwise from its top-left corner
    int squares = 0;          // grid cells of its floor
    bool rectangular = true;  // the outline is a rectangle
    std::vector<int> doors;   // the doors with its floor on both sides (indices into
                              // MapModel::doors, ascending): no exits, but drawn
    std::vector<int> openings;  // the same of its openings (indices into
                                // MapModel::openings, ascending)

    // The corners of the box its outline fills, map units: north-west and
    // south-east. Only for an area with an outline.
    std::pair<Point, Point> extent() const {
        Point lo = outline.front();
        Point hi = lo;
        for (const Point& p : outline) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo, hi};
    }
};

// Floor outside the rooms that hangs together: one corridor network, named
// "A", "B", ... "Z", "AA", ... in the order of its first cell (row by row).
struct CorridorNetwork {
    std::string name;
    std::vector<Cell> cells;  // row by row
    std::vector<int> rooms;   // numbers of the rooms it opens into, ascending
    std::vector<int> areas;   // ids of their areas, ascending
    std::vector<int> doors;   // the doors across it, its cells on both sides (indices
                              // into MapModel::doors, ascending)
};

struct MapModel {
    std::int32_t number = 0;
    std::string name;
    std::vector<Room> rooms;  // in number order
    std::vector<Wall> walls;
    std::vector<Door> doors;
    std::vector<Opening> openings;
    std::vector<Pillar> pillars;
    std::vector<Cell> corridorCells;  // floor outside every room and passage, in row order
    std::vector<Area> areas;          // by id
    std::vector<CorridorNetwork> corridors;
};

// The model of the map of `number` (made afresh), named `name`.
MapModel buildMapModel(std::int32_t number, std::string name);

// The model of a map from its finished drawing list (the game master's copy,
// room numbers included) and the features recorded as it was drawn.
// `number` and `name` are only stored. Records that point outside the list
// are skipped; no input makes it read outside the list.
MapModel buildMapModel(const kvDraw& draw, const FeatureList& features, std::int32_t number,
                       std::string name);

// The area with that id, or null.
const Area* areaById(const MapModel& model, int id);
// The room with that number, or null.
const Room* roomByNumber(const MapModel& model, int number);

}  // namespace torvane::model
