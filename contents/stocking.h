// Stocking a dungeon: what each area holds (empty, a monster, a trap or
// something special, perhaps treasure, always a line of dressing), what its
// doors and corridors carry, a wandering-monster table and a name. Made from
// the dungeon number and a level by a random stream of its own
// (random_stream.h), never the map's, so stocking changes nothing on the map.
//
// The stocking reads only the shape of the map it is given: its areas as
// their squares, and how many doors and corridor networks it has. What it
// gives back points into the tables by row, so that a writer words it and a
// test can tell which rows a number used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "contents/tables.h"

namespace torvane::contents {

// A grid cell, by its column and row.
struct Square {
    int x = 0;
    int y = 0;
};

// What the stocking needs to know of a map: its areas in key order (each
// one or more rooms that share floor) as their squares, its doors in order,
// each whether it can carry something (a leaf in a way out), and how many
// corridor networks it has.
struct MapShape {
    std::vector<std::vector<Square>> areas;
    std::vector<bool> doors;
    std::size_t corridors = 0;
};

struct TreasurePick {
    std::size_t coins = 0;            // Tables::coins
    std::optional<std::size_t> item;  // Tables::items
    std::size_t hiding = 0;           // Tables::hiding
};

struct AreaContents {
    Kind kind = Kind::Empty;
    // The row of Tables::monsters, traps or specials that the kind draws;
    // unused for an empty area.
    std::size_t row = 0;
    // Where the monster is, for a monster.
    std::size_t place = 0;
    Part part = Part::Middle;
    std::optional<TreasurePick> treasure;
    std::size_t dressing = 0;  // Tables::dressing
};

constexpr std::size_t wanderingRolls = 6;

struct DungeonContents {
    int level = lowestLevel;
    std::size_t namePlace = 0;  // Tables::namePlaces
    std::size_t nameOwner = 0;  // Tables::nameOwners
    // The monster rows of the d6 table, roll 1 first: six different ones.
    std::array<std::size_t, wanderingRolls> wandering{};
    std::vector<AreaContents> areas;
    // Per door, the row of Tables::doors it carries, if any; none for a door
    // that can carry nothing.
    std::vector<std::optional<std::size_t>> doors;
    // Per corridor network, the row of Tables::corridors it carries, if any.
    std::vector<std::optional<std::size_t>> corridors;
};

// The contents of the map of `number` at `level` (lowestLevel to
// highestLevel; throws std::invalid_argument for any other). The draws, in
// order: the name (place, owner), the wandering table, then each area (its
// kind; the monster, place and square, the trap or the special; treasure:
// whether, coins, whether an item, the item, where; the dressing), then each
// door that can carry something, then each corridor network.
DungeonContents stockDungeon(const MapShape& shape, std::int32_t number, int level,
                             const Tables& tables = stockTables());

}  // namespace torvane::contents
