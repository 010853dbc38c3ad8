// The steps that build a map model, shared by the files that make it: the
// features along the grid lines (doors, openings, walls) and the rooms with
// their exits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drawing/draw_list.h"
#include "model/edge_lattice.h"
#include "model/map_model.h"
#include "model/sheet_raster.h"

namespace torvane::model {

// Which door or opening each piece belongs to: 0 none, 1 + index into the
// model's doors, 1 + doors + index into its openings.
using FeatureMarks = PerPiece<std::int32_t>;

// The segment of `line` from t0 to t1.
Segment segmentOn(GridLine line, int t0, int t1);

// The pillars: zero-length black strokes that stand free, with floor all
// round. Each is painted over as floor, so that the opening it stands in
// reads as open.
std::vector<Pillar> takePillars(const kvDraw& draw, SheetRaster& raster);

// The black strokes that lie between the grid lines (the side walls of the
// passages between blocks), where they still show.
std::vector<Wall> wallsBetweenLines(const kvDraw& draw, const SheetRaster& raster);

// The doors: every short white gap stroke on a grid line that still shows
// its leaf, or its gap between jambs; then every leaf that no gap stroke
// accounts for. Marks their pieces.
std::vector<Door> findDoors(const kvDraw& draw, const EdgeLattice& lattice, FeatureMarks& marks);

// A room's four walls as grid lines and their extent along each.
struct RoomWall {
    Side side;
    GridLine line;
    int from;
    int to;
};
std::array<RoomWall, 4> wallsOf(const Room& room);

// The openings: runs of open pieces with floor on both sides that are not
// doors and lie at least partly on a room's wall. Marks their pieces after
// the doors.
std::vector<Opening> findOpenings(const EdgeLattice& lattice, const std::vector<Room>& rooms,
                                  const std::vector<Pillar>& pillars, std::size_t doorCount,
                                  FeatureMarks& marks);

// The walls along the grid lines: black pieces, and pieces where floor meets
// rock, outside doors.
std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks);

// The rooms still on the map, numbered, in number order; exits not yet set.
std::vector<Room> findRooms(const kvDraw& draw, const SheetRaster& raster);

// Whether the cell's centre shows floor.
bool floorCell(const SheetRaster& raster, int cx, int cy);

// Sets every room's exits, both ways.
void setExits(std::vector<Room>& rooms, const MapModel& model, const EdgeLattice& lattice,
              const SheetRaster& raster, const FeatureMarks& marks);

}  // namespace torvane::model
