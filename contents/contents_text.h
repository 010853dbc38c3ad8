// The words of a dungeon's contents, as plain sentences: one wording for the
// room key, the map data and the one-page dungeon alike.
#pragma once

#include <string>

#include "contents/stocking.h"

namespace torvane::contents {

// "The Sunken Halls of the Ash King".
std::string dungeonName(const DungeonContents& contents, const Tables& tables = stockTables());

// "empty", "monster", "trap", "special".
const char* kindName(Kind kind);

// What the area holds: "Empty.", "Monster: 2d6 giant rats, in the middle.
// They ...", "Trap, set off by ...: it .... To find or disarm: ...",
// "Special: ...".
std::string holdingLine(const AreaContents& area, const Tables& tables = stockTables());

// Where a monster stands: "hidden in the north-west corner".
std::string placeText(const AreaContents& area, const Tables& tables = stockTables());

// "Treasure: 3d6 x 10 copper coins and a jar of ..., in a rotten wooden
// chest."
std::string treasureLine(const TreasurePick& treasure, const Tables& tables = stockTables());

// The coins and item alone: "3d6 x 10 copper coins and a jar of ...".
std::string treasureText(const TreasurePick& treasure, const Tables& tables = stockTables());

// A row of the d6 table: "2d6 giant rats. They gnaw ...".
std::string wanderingLine(std::size_t monsterRow, const Tables& tables = stockTables());

// What a door carries: "locked: it can be picked, ...".
std::string doorText(std::size_t doorRow, const Tables& tables = stockTables());

}  // namespace torvane::contents
