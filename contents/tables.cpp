/*
 * Parses the tables' text line by line into a Tables and throws at the first fault, then checks
 * that the finished tables can be drawn from at every level. A [section] line chooses how the rows
 * after it are read, and Reader cuts, converts and checks their fields. Reader also holds the line
 * number that errors name, so it has to be set before a row is read. The compiled-in text goes
 * through the same path once, at first use, and the result is shared.
 */
#include "contents/tables.h"

#include <algorithm>
#include <charconv>

namespace torvane::contents {

namespace {

// The result is a view into the same text, not a copy. '\r' goes from the end too, so lines that
// end in \r\n read the same.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

class Reader {
  public:
    // Never returns, so the code below a failed check can rely on what was checked.
    [[noreturn]] void fail(const std::string& why) const {
        throw TablesError("tables, line " + std::to_string(line_) + ": " + why);
    }

    void setLine(int line) { line_ = line; }

    std::vector<std::string_view> fields(std::string_view row, std::size_t count) const {
        std::vector<std::string_view> out;
        // Each | ends a field, so "a | b |" gives three, the last one empty, and an empty row
        // still gives one. With no bar left, substr(0, npos) takes all that remains.
        for (;;) {
            const std::size_t bar = row.find('|');
            out.push_back(trimmed(row.substr(0, bar)));
            if (bar == std::string_view::npos) {
                break;
            }
            row.remove_prefix(bar + 1);
        }
        if (out.size() != count) {
            fail("a row here has " + std::to_string(count) + (count == 1 ? " field" : " fields") +
                 " split by |, this one " + std::to_string(out.size()));
        }
        return out;
    }

    int whole(std::string_view field, int low, int high) const {
        int value = 0;
        // from_chars stops at the first sign that is no digit and still reports success, so the
        // end is compared too: "12x" would otherwise pass as 12. A number too big for an int comes
        // back as an error.
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || error != std::errc{} || end != field.data() + field.size() ||
            value < low || value > high) {
            fail("'" + std::string(field) + "' is not a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
        }
        return value;
    }

    LevelRange levels(std::string_view field) const {
        const std::size_t dash = field.find('-');
        LevelRange range;
        // "3-7" gives 3 to 7 and "5" gives 5 to 5. The two halves are not trimmed again, so "3 -
        // 7" is refused.
        range.low = whole(field.substr(0, dash), lowestLevel, highestLevel);
        range.high = dash == std::string_view::npos
                         ? range.low
                         : whole(field.substr(dash + 1), lowestLevel, highestLevel);
        // A range such as 7-3 would hold no level, and its row could never be drawn.
        if (range.high < range.low) {
            fail("the levels '" + std::string(field) + "' run backwards");
        }
        return range;
    }

    // A text, as the key and the map data print it unescaped.
    std::string text(std::string_view field, bool part = false) const {
        if (field.empty()) {
            fail("a text is empty");
        }
        // The braces of {part} are among the refused signs, so the text on either side is checked
        // without it. That also refuses a second {part} in the same text.
        if (part) {
            const std::size_t at = field.find("{part}");
            if (at == std::string_view::npos) {
                fail("a place holds {part}");
            }
            check(field.substr(0, at));
            // 6 is the length of "{part}".
            check(field.substr(at + 6));
        } else {
            check(field);
        }
        return std::string(field);
    }

  private:
    void check(std::string_view text) const {
        static constexpr std::string_view refused = "\\`*_[]<>#|{}";
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            // The range also refuses tabs inside a text and each byte of a letter outside ASCII.
            if (c < 0x20 || c > 0x7E || refused.find(ch) != std::string_view::npos) {
                fail("a text holds the sign '" + std::string(1, ch) +
                     "' (printable ASCII only, without \\ ` * _ [ ] < > # | { })");
            }
        }
    }

    int line_ = 0;
};

Kind kindNamed(const Reader& reader, std::string_view name) {
    // The position found is cast to Kind, so these must stand in the order of that enum: "trap" is
    // at 2, as is Kind::Trap.
    static constexpr std::array<std::string_view, 4> names{"empty", "monster", "trap", "special"};
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        reader.fail("'" + std::string(name) + "' is not empty, monster, trap or special");
    }
    return static_cast<Kind>(found - names.begin());
}

Part partNamed(const Reader& reader, std::string_view name) {
    // In the order of Part, for the same cast: "middle" is at 4, as is Part::Middle.
    static constexpr std::array<std::string_view, partCount> names{"nw", "n",  "ne", "w", "middle",
                                                                   "e",  "sw", "s",  "se"};
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        reader.fail("'" + std::string(name) + "' is not nw, n, ne, w, middle, e, sw, s or se");
    }
    return static_cast<Part>(found - names.begin());
}

// Every level has a row of `rows` to draw, `least` of them.
template <typename Rows>
void coverLevels(const Reader& reader, const Rows& rows, std::size_t least,
                 const std::string& section) {
    // Counted level by level because ranges may overlap or leave gaps: rows for 1-4 and 6-10 leave
    // level 5 with none.
    for (int level = lowestLevel; level <= highestLevel; ++level) {
        const auto count = static_cast<std::size_t>(std::count_if(
            rows.begin(), rows.end(), [&](const auto& row) { return row.levels.holds(level); }));
        if (count < least) {
            reader.fail("[" + section + "] has " + std::to_string(count) + " rows for level " +
                        std::to_string(level) + ", which needs " + std::to_string(least));
        }
    }
}

}  // namespace

// Views cut on the way point into `text`, but the tables keep copies, so `text` need only last for
// the call.
Tables readTables(std::string_view text) {
    Tables t;
    Reader reader;
    // Chances and parts fill fixed slots, so no list size shows whether a row was given. A written
    // door chance of 0 out of 1 looks just like the default.
    std::array<bool, partCount> partSet{};
    bool doorChance = false;
    bool corridorChance = false;
    // In the same order as `names` below, since a name's position is cast to Section. None stays
    // last, where its value is also the number of sections.
    enum Section {
        Stocking,
        Chances,
        Monsters,
        Places,
        Parts,
        Traps,
        Specials,
        Coins,
        Items,
        Hiding,
        Dressing,
        Doors,
        Corridors,
        NamePlaces,
        NameOwners,
        None
    };
    static constexpr std::array<std::string_view, None> names{
        "stocking", "chances",  "monsters",  "places",      "parts",
        "traps",    "specials", "coins",     "items",       "hiding",
        "dressing", "doors",    "corridors", "name places", "name owners"};
    // Rows are appended, so a section opened twice goes on where it stopped. In chances and parts
    // a later row replaces an earlier one for the same slot.
    const auto readRow = [&](Section section, std::string_view row) {
        switch (section) {
            case Stocking: {
                const auto f = reader.fields(row, 3);
                // A weight is at least 1, so the total that a weighted draw rolls below is above
                // zero. Braces evaluate from left to right, so the leftmost bad value is the one
                // reported.
                t.stocking.push_back(StockingRow{reader.whole(f[0], 1, 1000),
                                                 kindNamed(reader, f[1]),
                                                 reader.whole(f[2], 0, 6)});
                break;
            }
            case Chances: {
                const auto f = reader.fields(row, 3);
                // The 'out of' starts at 1, so there is no chance out of nothing, while a chance
                // of 0 is allowed.
                const Chance chance{reader.whole(f[1], 0, 1000), reader.whole(f[2], 1, 1000)};
                if (chance.chance > chance.outOf) {
                    reader.fail("a chance is more than its 'out of'");
                }
                if (f[0] == "door") {
                    t.door = chance;
                    doorChance = true;
                } else if (f[0] == "corridor") {
                    t.corridor = chance;
                    corridorChance = true;
                } else {
                    reader.fail("'" + std::string(f[0]) + "' is not door or corridor");
                }
                break;
            }
            case Monsters: {
                const auto f = reader.fields(row, 4);
                t.monsters.push_back(MonsterRow{reader.levels(f[0]), reader.text(f[1]),
                                                reader.text(f[2]), reader.text(f[3])});
                break;
            }
            case Places:
                // The whole line is one text here, with no fields to split, and a | in it is
                // refused as a sign.
                t.places.push_back(reader.text(row, true));
                break;
            case Parts: {
                const auto f = reader.fields(row, 2);
                const auto part = static_cast<std::size_t>(partNamed(reader, f[0]));
                t.parts[part] = reader.text(f[1]);
                partSet[part] = true;
                break;
            }
            case Traps: {
                const auto f = reader.fields(row, 4);
                t.traps.push_back(TrapRow{reader.levels(f[0]), reader.text(f[1]), reader.text(f[2]),
                                          reader.text(f[3])});
                break;
            }
            case Specials:
                t.specials.push_back(reader.text(row));
                break;
            case Coins: {
                const auto f = reader.fields(row, 4);
                t.coins.push_back(CoinRow{reader.levels(f[0]), reader.text(f[1]), reader.text(f[2]),
                                          reader.whole(f[3], 0, 6)});
                break;
            }
            case Items: {
                const auto f = reader.fields(row, 2);
                t.items.push_back(LevelText{reader.levels(f[0]), reader.text(f[1])});
                break;
            }
            case Hiding:
                t.hiding.push_back(reader.text(row));
                break;
            case Dressing:
                t.dressing.push_back(reader.text(row));
                break;
            case Doors: {
                const auto f = reader.fields(row, 3);
                t.doors.push_back(
                    DoorRow{reader.whole(f[0], 1, 1000), reader.text(f[1]), reader.text(f[2])});
                break;
            }
            case Corridors: {
                const auto f = reader.fields(row, 2);
                t.corridors.push_back(LevelText{reader.levels(f[0]), reader.text(f[1])});
                break;
            }
            case NamePlaces:
                t.namePlaces.push_back(reader.text(row));
                break;
            case NameOwners:
                t.nameOwners.push_back(reader.text(row));
                break;
            // The section starts as None and no header can set it back, so only rows above the
            // first header come here.
            case None:
                reader.fail("a row comes before the first [section]");
        }
    };

    Section section = None;
    int line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without '\n' has to empty the text here: npos + 1 wraps to 0, which would
        // remove nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the text.
        reader.setLine(++line);
        const std::string_view row = trimmed(raw);
        if (row.empty() || row.front() == '#') {
            continue;
        }
        if (row.front() == '[') {
            // A lone "[" fails here as well, so the row has at least two signs when size() - 2 is
            // taken below.
            if (row.back() != ']') {
                reader.fail("a section's name ends with ]");
            }
            // The name must match exactly: "[ traps ]" is not found, as the inside is not trimmed.
            const auto found = std::find(names.begin(), names.end(), row.substr(1, row.size() - 2));
            if (found == names.end()) {
                reader.fail("there is no section " + std::string(row));
            }
            section = static_cast<Section>(found - names.begin());
            continue;
        }
        readRow(section, row);
    }

    // Every table has something to draw at every level.
    reader.setLine(line);
    for (const Kind kind : {Kind::Empty, Kind::Monster, Kind::Trap, Kind::Special}) {
        if (std::none_of(t.stocking.begin(), t.stocking.end(),
                         [&](const StockingRow& row) { return row.kind == kind; })) {
            reader.fail("[stocking] lacks a kind of area");
        }
    }
    if (!doorChance || !corridorChance) {
        reader.fail("[chances] gives the chances of door and corridor");
    }
    if (std::find(partSet.begin(), partSet.end(), false) != partSet.end()) {
        reader.fail("[parts] names all nine parts");
    }
    // Must not fall below wanderingRolls in stocking.h, as stockDungeon takes that many different
    // monsters at any level. The two constants are separate, so change them together.
    constexpr std::size_t wanderingRows = 6;
    coverLevels(reader, t.monsters, wanderingRows, "monsters");
    coverLevels(reader, t.traps, 1, "traps");
    coverLevels(reader, t.coins, 1, "coins");
    coverLevels(reader, t.items, 1, "items");
    coverLevels(reader, t.corridors, 1, "corridors");
    // These lists have no levels, so one row is enough. The first entry spells out std::pair to
    // fix the type that the bare braces after it take.
    for (const auto& [list, name] : {std::pair{&t.places, "places"},
                                     {&t.specials, "specials"},
                                     {&t.hiding, "hiding"},
                                     {&t.dressing, "dressing"},
                                     {&t.namePlaces, "name places"},
                                     {&t.nameOwners, "name owners"}}) {
        if (list->empty()) {
            reader.fail(std::string("[") + name + "] is empty");
        }
    }
    // Apart from the loop above because its rows are DoorRow, not strings.
    if (t.doors.empty()) {
        reader.fail("[doors] is empty");
    }
    return t;
}

const Tables& stockTables() {
    // Made on the first call, and only once even if several threads call together. If reading
    // throws, nothing is kept and the next call tries again.
    static const Tables tables = readTables(tablesText);
    return tables;
}

}  // namespace torvane::contents
