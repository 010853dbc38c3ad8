// makeDungeon: the one entry point of the dungeon generator. Fills an empty
// drawing list with the complete map of a dungeon number.
#pragma once

#include <cstdint>

#include "drawing/draw_list.h"

namespace torvane {

// Appends the whole map of `number` to `draw` (a fresh, empty list): colours,
// background, rooms, walls, doors, corridors, room numbers, grid dots, the
// credit line and `mapName`. The same number always gives the same list.
// One generation runs at a time per thread.
void makeDungeon(std::int32_t number, const char* mapName, kvDraw& draw);

}  // namespace torvane
