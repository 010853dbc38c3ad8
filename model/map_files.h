// The files written from a map model: the map data as JSON, the room key a
// game master reads at the table (Markdown), and a Universal VTT file for
// virtual tabletops. Each returns the whole file as bytes.
#pragma once

#include <string>
#include <string_view>

#include "model/map_model.h"

namespace torvane::contents {
struct DungeonContents;
}

namespace torvane::model {

// What a grid cell stands for at the table.
constexpr int feetPerCell = 5;

// The Universal VTT format version written: the one that every importer
// reads (some read no later one).
inline constexpr char universalVttVersion[] = "0.3";
constexpr int minPixelsPerCell = 10;
constexpr int maxPixelsPerCell = 400;
// The pixels per cell every importer takes: Foundry VTT's module wants a grid
// of 20 pixels at least, and Owlbear Rodeo's UVTT Importer misplaces the walls
// above about 300.
constexpr int minImportedPixelsPerCell = 20;
constexpr int maxImportedPixelsPerCell = 300;
// The line to show for a file at `pixelsPerCell` outside that range (it is
// written all the same), or an empty text.
std::string pixelsPerCellWarning(int pixelsPerCell);

// The layout of the map data written: 2 added areas, corridor networks and
// where on the way out each exit leads; 3 takes exits from the floor beside
// them and counts floor of rooms' boxes that walls cut off from every
// numbered room as corridor floor.
constexpr int mapJsonVersion = 3;

// "torvane-map" version mapJsonVersion: the model with coordinates in cells;
// stocked with `contents` (stockMap's, for this model) when given.
std::string mapJson(const MapModel& model, const contents::DungeonContents* contents = nullptr);

// The map's name, then one section per area in the order of their least room
// numbers with its size and its exits; with `contents`, the dungeon's name
// and level, what each area holds, the corridors and the wandering-monster
// table.
std::string roomKey(const MapModel& model, const contents::DungeonContents* contents = nullptr);

// The walls and doors in cells, with `png` (the map's cells at
// `pixelsPerCell` pixels a cell) embedded as base64.
std::string universalVtt(const MapModel& model, std::string_view png, int pixelsPerCell);

// The words of the files.
const char* sideName(Side side);          // "north", "east", "south", "west"
const char* exitKindName(ExitKind kind);  // "door", "doorway", "opening", "pillars"

}  // namespace torvane::model
