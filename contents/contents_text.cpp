/*
 * Turns stocked contents into sentences by looking up table rows and joining their texts. The
 * contents hold row numbers, not words, so they must be read with the same tables they were picked
 * from. holdingLine builds on placeText and treasureLine on treasureText; the other functions
 * stand alone, and none keeps any state.
 */
#include "contents/contents_text.h"

namespace torvane::contents {

std::string dungeonName(const DungeonContents& contents, const Tables& tables) {
    return "The " + tables.namePlaces[contents.namePlace] + " of " +
           tables.nameOwners[contents.nameOwner];
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Empty:
            return "empty";
        case Kind::Monster:
            return "monster";
        case Kind::Trap:
            return "trap";
        case Kind::Special:
            // Leaves the switch for the final return, so that every path gives a string.
            break;
    }
    return "special";
}

std::string placeText(const AreaContents& area, const Tables& tables) {
    std::string place = tables.places[area.place];
    const std::size_t at = place.find("{part}");
    // Each place row must contain "{part}", six characters long: without it `at` is npos and
    // replace throws std::out_of_range. Only the first one is filled in.
    place.replace(at, 6, tables.parts[static_cast<std::size_t>(area.part)]);
    return place;
}

// The kind decides which table area.row counts in, so the same number means a different row for a
// monster, a trap and a special. A trap's texts are joined with punctuation added here, while a
// monster's behaviour and a special's text end the line just as their rows have them.
std::string holdingLine(const AreaContents& area, const Tables& tables) {
    switch (area.kind) {
        case Kind::Empty:
            break;
        case Kind::Monster: {
            const MonsterRow& m = tables.monsters[area.row];
            return "Monster: " + m.number + " " + m.name + ", " + placeText(area, tables) + ". " +
                   m.behaviour;
        }
        case Kind::Trap: {
            const TrapRow& t = tables.traps[area.row];
            return "Trap, set off by " + t.trigger + ": " + t.effect +
                   ". To find or disarm: " + t.counter + ".";
        }
        case Kind::Special:
            return "Special: " + tables.specials[area.row];
    }
    return "Empty.";
}

std::string treasureText(const TreasurePick& treasure, const Tables& tables) {
    const CoinRow& coins = tables.coins[treasure.coins];
    std::string text = coins.dice + " " + coins.coins;
    // Tests whether there is an item, not its row number, so row 0 is named like any other.
    if (treasure.item) {
        text += " and " + tables.items[*treasure.item].text;
    }
    return text;
}

std::string treasureLine(const TreasurePick& treasure, const Tables& tables) {
    return "Treasure: " + treasureText(treasure, tables) + ", " + tables.hiding[treasure.hiding] +
           ".";
}

// Takes a bare row of the monster table, with no area behind it, so unlike holdingLine it names no
// place.
std::string wanderingLine(std::size_t monsterRow, const Tables& tables) {
    const MonsterRow& m = tables.monsters[monsterRow];
    return m.number + " " + m.name + ". " + m.behaviour;
}

std::string doorText(std::size_t doorRow, const Tables& tables) {
    const DoorRow& d = tables.doors[doorRow];
    return d.state + ": " + d.text;
}

}  // namespace torvane::contents
