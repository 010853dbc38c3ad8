// A map model stocked: its areas, doors and corridor networks as the
// stocking reads them (contents/stocking.h), and the contents of a map at a
// level.
#pragma once

#include <optional>
#include <vector>

#include "contents/stocking.h"
#include "model/map_model.h"

namespace torvane::model {

// What is written: the bare key, or the key stocked at a level.
struct Stocking {
    bool contents = true;
    int level = contents::lowestLevel;
};

// The areas as the key gives them, in order, each as its room numbers: the
// model's areas by id, then each room of no known area on its own.
std::vector<std::vector<int>> keyAreas(const MapModel& model);

// The index into keyAreas of the area that holds room `number`; none when
// there is no such room.
std::optional<std::size_t> keyAreaOf(const MapModel& model, int number);

// The door (an index into model.doors) that the exit goes through; none for
// an opening.
std::optional<std::size_t> doorOf(const MapModel& model, const Exit& exit);

// Whether the exit of `room` leads out of the room's area: onto a corridor
// or into a room of another area.
bool leavesArea(const MapModel& model, const Room& room, const Exit& exit);

// The shape the stocking reads: each key area's squares (its floor as the
// key gives it, the cells inside its outline, row by row; for a room of no
// area, or an area with no outline, its rooms' cells, room by room and row by
// row, a square of two rooms once),
// the doors (a door can carry something when it has a leaf and is a way
// out of some area) and the corridor networks.
contents::MapShape mapShape(const MapModel& model);

// The contents of the model's map at `level` (std::invalid_argument for a
// level out of range); none when `stocking` asks for the bare key.
std::optional<contents::DungeonContents> stockMap(const MapModel& model, const Stocking& stocking);

}  // namespace torvane::model
