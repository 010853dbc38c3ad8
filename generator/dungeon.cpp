#include "generator/dungeon.h"

#include "generator/generation.h"
#include "generator/map_helpers.h"
#include "generator/phases.h"

namespace torvane {

void makeDungeon(std::int32_t number, const char* mapName, kvDraw& draw) {
    GenerationStats stats;
    makeDungeonWithStats(number, mapName, draw, stats);
}

void makeDungeonWithFeatures(std::int32_t number, const char* mapName, kvDraw& draw,
                             FeatureList& features) {
    GenerationStats stats;
    features.clear();
    makeDungeonWithStats(number, mapName, draw, stats, &features);
}

void makeDungeonWithStats(std::int32_t number, const char* mapName, kvDraw& draw,
                          GenerationStats& stats, FeatureList* features) {
    // The random source seeded with the number, the empty grid, the sheet's
    // colours and transform, the pens; the tables every phase shares.
    Generation gen(number, draw);
    gen.features = features;
    DungeonTables tables;
    startMap(gen, tables);    // 1: the background, each block's first corner
    placeRooms(gen, tables);  // 2: rooms into the corners of their blocks
    stats.placementDraws = gen.randomState.draws;
    stats.roomsMade = tables.roomCount;
    outlineRooms(gen, tables);                       // 3: every room's four walls
    openSharedWalls(gen, tables);                    // 4: walls of neighbouring blocks' rooms
    doorRoomsWithinBlocks(gen, tables);              // 5: doors between one block's rooms
    joinNeighbourBlocks(gen, tables);                // 6: passages across narrow gaps
    connectEmptyBlocks(gen, tables);                 // 7: corridors through empty blocks
    breakCorridorLoops(gen);                         // 8: small closed squares cut open
    settleIsolatedBlocks(gen, tables);               // 9: unreachable blocks: a door, or gone
    stats.roomsNumbered = numberRooms(gen, tables);  // 10: room numbers
    dotGrid(gen);                                    // 11: the dotted cell grid
    drawSheetTexts(gen, mapName);                    // 12: credit line and map name on top
    stats.draws = gen.randomState.draws;
}

}  // namespace torvane
