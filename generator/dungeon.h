// makeDungeon: the one entry point of the dungeon generator. Fills an empty
// drawing list with the complete map of a dungeon number.
#pragma once

#include <cstdint>

#include "drawing/draw_list.h"
#include "generator/features.h"

namespace torvane {

// Appends the whole map of `number` to `draw` (a fresh, empty list): colours,
// background, rooms, walls, doors, corridors, room numbers, grid dots, the
// credit line and `mapName`. The same number always gives the same list. Each
// call keeps its working state to itself, so maps can be made on several
// threads at once. Throws what the drawing list and the paths throw on a full
// table (no map comes near either); nothing leaks.
void makeDungeon(std::int32_t number, const char* mapName, kvDraw& draw);

// makeDungeon, recording every feature it draws into `features` (emptied
// first); the map is the same. (A name of its own, as below.)
void makeDungeonWithFeatures(std::int32_t number, const char* mapName, kvDraw& draw,
                             FeatureList& features);

// What a generation tells about itself beyond its list, for the checks that
// sweep the whole range. The draws are raw random draws (Random::rawDraw).
struct GenerationStats {
    std::uint64_t placementDraws = 0;  // made by the room placement phase
    std::uint64_t draws = 0;           // made by the whole generation
    std::int32_t roomsMade = 0;        // rooms placed
    std::int32_t roomsNumbered = 0;    // rooms still on the map, each with its number
};

// makeDungeon, filling `stats` as well; the map is the same. (A name of its
// own, so that &makeDungeon stays one function.)
void makeDungeonWithStats(std::int32_t number, const char* mapName, kvDraw& draw,
                          GenerationStats& stats, FeatureList* features = nullptr);

}  // namespace torvane
