// The tables that stock a dungeon, read from the text in tables.txt (which
// the build compiles in as tablesText). Each row keeps its texts as written.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::contents {

constexpr int lowestLevel = 1;
constexpr int highestLevel = 10;

// The levels a row is drawn at, both ends included.
struct LevelRange {
    int low = lowestLevel;
    int high = highestLevel;
    bool holds(int level) const { return level >= low && level <= high; }
};

enum class Kind : unsigned char { Empty, Monster, Trap, Special };

struct StockingRow {
    int weight = 0;
    Kind kind = Kind::Empty;
    int treasureInSix = 0;
};

struct Chance {
    int chance = 0;
    int outOf = 1;
};

struct MonsterRow {
    LevelRange levels;
    std::string number;  // dice, "2d4"
    std::string name;
    std::string behaviour;
};

struct TrapRow {
    LevelRange levels;
    std::string trigger;
    std::string effect;
    std::string counter;  // how to find or disarm it
};

struct CoinRow {
    LevelRange levels;
    std::string dice;
    std::string coins;
    int itemInSix = 0;
};

struct LevelText {
    LevelRange levels;
    std::string text;
};

struct DoorRow {
    int weight = 0;
    std::string state;  // one word: "locked"
    std::string text;
};

// The parts of an area, by thirds across and down, in reading order.
enum class Part : unsigned char { NW, N, NE, W, Middle, E, SW, S, SE };
constexpr std::size_t partCount = 9;

struct Tables {
    std::vector<StockingRow> stocking;
    Chance door;
    Chance corridor;
    std::vector<MonsterRow> monsters;
    std::vector<std::string> places;  // each holds {part}
    std::array<std::string, partCount> parts;
    std::vector<TrapRow> traps;
    std::vector<std::string> specials;
    std::vector<CoinRow> coins;
    std::vector<LevelText> items;
    std::vector<std::string> hiding;
    std::vector<std::string> dressing;
    std::vector<DoorRow> doors;
    std::vector<LevelText> corridors;
    std::vector<std::string> namePlaces;
    std::vector<std::string> nameOwners;
};

// A fault in the tables' text, with the line it is on.
class TablesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads tables from their text. Throws TablesError, naming the line, for a
// row with the wrong fields, a bad number or level range, a text with a sign
// that the key's formats would misread, an unknown section; and for tables
// that leave a level without a row to draw (every level needs six monsters
// for the wandering table, a trap, coins and an item, a corridor row).
Tables readTables(std::string_view text);

// The tables compiled in from tables.txt, read once.
const Tables& stockTables();

// The text of tables.txt.
extern const std::string_view tablesText;

}  // namespace torvane::contents
