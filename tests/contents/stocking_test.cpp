// Stocking real maps: every area gets contents drawn at its level, the same
// number and level always give the same key, another level another one, and
// every row of the tables is drawn by some number.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "contents/contents_text.h"
#include "contents/stocking.h"
#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "model/stocked_map.h"

namespace torvane {
namespace {

using contents::Kind;

// Stocks generated maps in-process and checks the result at three stages: the contents as rows of
// the tables, the room key written from them, and the floor squares they are placed on. A number
// gives a map model, stockMap draws contents for it at a level, and roomKey turns both into text.
// Contents hold row indices, so the tests go back to stockTables to see whether a row suits the
// level. One test uses a small hand-made model to fix the order of areas and squares, and the last
// one sweeps many maps to find table rows that are never drawn.
model::MapModel modelOf(std::int32_t number) {
    return model::buildMapModel(number, "kvDun" + std::to_string(number));
}

// Dereferencing the optional relies on the true in the options, since stockMap returns nothing
// when stocking is off. The key gets a pointer to the local contents, which live until the text is
// built.
std::string stockedKey(const model::MapModel& model, int level) {
    const auto contents = model::stockMap(model, {true, level});
    return model::roomKey(model, &*contents);
}

// The numbers run up to 2147483647, the largest that std::int32_t holds.
const std::int32_t numbers[] = {1, 12, 42, 703, 1000001, 2147483647};
const int levels[] = {1, 4, 10};

TEST(Stocking, EveryAreaHoldsSomethingDrawnAtItsLevel) {
    const contents::Tables& t = contents::stockTables();
    for (const std::int32_t number : numbers) {
        const model::MapModel model = modelOf(number);
        for (const int level : levels) {
            const contents::DungeonContents c = *model::stockMap(model, {true, level});
            const std::string where = std::to_string(number) + " at " + std::to_string(level);
            ASSERT_FALSE(model.areas.empty()) << where;
            // These size checks are fatal because contents and map are matched by position: door d
            // of the contents belongs to door d of the model.
            ASSERT_EQ(c.areas.size(), model.areas.size()) << where;
            ASSERT_EQ(model::keyAreas(model).size(), model.areas.size()) << where;
            ASSERT_EQ(c.doors.size(), model.doors.size()) << where;
            ASSERT_EQ(c.corridors.size(), model.corridors.size()) << where;
            for (std::size_t d = 0; d < c.doors.size(); ++d) {
                // An empty entry is fine for either sort of door; an entry with a row needs a door
                // that is closed.
                EXPECT_TRUE(!c.doors[d] || model.doors[d].closed)
                    << where << ": a doorway has no leaf";
            }
            EXPECT_EQ(c.level, level);
            for (const contents::AreaContents& area : c.areas) {
                // The kind decides which table the row points into, so it has to be tested before
                // the row is used.
                if (area.kind == Kind::Monster) {
                    EXPECT_TRUE(t.monsters[area.row].levels.holds(level)) << where;
                }
                if (area.kind == Kind::Trap) {
                    EXPECT_TRUE(t.traps[area.row].levels.holds(level)) << where;
                }
                if (area.treasure) {
                    EXPECT_TRUE(t.coins[area.treasure->coins].levels.holds(level)) << where;
                    // A treasure has coins in any case, but the item is optional and must be
                    // tested before it is dereferenced.
                    if (area.treasure->item) {
                        EXPECT_TRUE(t.items[*area.treasure->item].levels.holds(level)) << where;
                    }
                }
            }
            // Duplicates vanish in the set, so the full count is reached only when each roll has a
            // monster of its own.
            const std::set<std::size_t> wandering(c.wandering.begin(), c.wandering.end());
            EXPECT_EQ(wandering.size(), contents::wanderingRolls) << where << ": all different";
            for (const std::size_t row : wandering) {
                EXPECT_TRUE(t.monsters[row].levels.holds(level)) << where;
            }
            // The key gives each area, in order, what it holds and its dressing.
            const std::string key = model::roomKey(model, &c);
            std::vector<std::string> sections;
            // Cuts the key into one piece per room heading. The search resumes one character on so
            // that it does not find the same heading again, and a piece ends at the next heading
            // of the same depth, which keeps the wandering table out of a room's section. Without
            // a further heading, substr runs to the end of the key.
            for (std::size_t at = key.find("\n## Room"); at != std::string::npos;
                 at = key.find("\n## Room", at + 1)) {
                sections.push_back(key.substr(at, key.find("\n## ", at + 1) - at));
            }
            ASSERT_EQ(sections.size(), c.areas.size()) << where;
            for (std::size_t i = 0; i < sections.size(); ++i) {
                // The line breaks on both sides demand a whole line, so text that merely occurs
                // inside a longer sentence does not count.
                EXPECT_NE(sections[i].find("\n" + contents::holdingLine(c.areas[i]) + "\n"),
                          std::string::npos)
                    << where << "\n"
                    << sections[i];
                EXPECT_NE(sections[i].find("\n" + t.dressing[c.areas[i].dressing] + "\n"),
                          std::string::npos)
                    << where << "\n"
                    << sections[i];
            }
            EXPECT_NE(key.find("\n## Wandering monsters (d6)\n"), std::string::npos);
            EXPECT_NE(key.find("\n6. "), std::string::npos);
        }
    }
}

TEST(Stocking, TheSameNumberAndLevelGiveTheSameKeyAndAnotherLevelAnother) {
    for (const std::int32_t number : numbers) {
        const model::MapModel model = modelOf(number);
        std::set<std::string> keys;
        for (const int level : levels) {
            const std::string key = stockedKey(model, level);
            // The map is built anew for the second key, so this covers the generator as well as
            // the stocking.
            EXPECT_EQ(stockedKey(modelOf(number), level), key) << number << " at " << level;
            keys.insert(key);
        }
        EXPECT_EQ(keys.size(), std::size(levels)) << number;
        // Stocking leaves the bare key as it was.
        EXPECT_EQ(stockedKey(model, 1).rfind(model::roomKey(model).substr(0, 60), 0), 0u);
    }
}

TEST(Stocking, TheStreamOfContentsIsTheSameInEveryEdition) {
    // A change here changes what every number holds: only with a reason.
    const model::MapModel model = modelOf(12);
    const contents::DungeonContents c = *model::stockMap(model, {true, 1});
    EXPECT_EQ(contents::dungeonName(c), "The Drowned Vaults of Old Varn");
    std::string kinds;
    for (std::size_t i = 0; i < 10; ++i) {
        kinds += contents::kindName(c.areas[i].kind)[0];
    }
    // The initials of the four kinds differ, so a letter identifies a kind: "setsm" reads special,
    // empty, trap, special, monster.
    EXPECT_EQ(kinds, "setsmeesee");
}

// A hand-made model: area 1 is rooms 2 and 1, overlapping in one cell and
// listed out of order; room 3 has no area; the rooms themselves are stored
// out of number order, so finding a room by its number cannot rely on its
// place in the list.
TEST(Stocking, TheShapeListsEachKeyAreasSquaresOnceInKeyOrder) {
    model::MapModel m;
    // Positions and sizes are in map units, ten to a cell in this example: x 10 with width 20
    // covers the cells 1 and 2.
    const auto room = [](int number, int x, int y, int width, int height, int area) {
        model::Room r;
        r.number = number;
        r.x = x;
        r.y = y;
        r.width = width;
        r.height = height;
        r.area = area;
        return r;
    };
    // The last argument is the area's id, and 0 puts room 3 in none. Rooms 2 and 1 both cover cell
    // (1, 0).
    m.rooms = {room(2, 10, 0, 20, 10, 1), room(1, 0, 0, 20, 10, 1), room(3, 50, 50, 10, 20, 0)};
    // No outline is set, so the squares of this area have to come from its rooms.
    model::Area area;
    area.id = 1;
    area.rooms = {2, 1};
    m.areas = {area};

    const contents::MapShape shape = model::mapShape(m);
    // One entry for the area and one for room 3, which stands in the key by itself.
    ASSERT_EQ(shape.areas.size(), 2u);
    std::vector<std::pair<int, int>> first;
    for (const contents::Square& q : shape.areas[0]) {
        first.emplace_back(q.x, q.y);
    }
    // Room 2's cells, then room 1's that room 2 did not already give.
    EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 0}}));
    std::vector<std::pair<int, int>> second;
    for (const contents::Square& q : shape.areas[1]) {
        second.emplace_back(q.x, q.y);
    }
    EXPECT_EQ(second, (std::vector<std::pair<int, int>>{{5, 5}, {5, 6}}));
    // The rooms of an area keep the order in which the area lists them, and rooms without an area
    // follow.
    EXPECT_EQ(model::keyAreas(m), (std::vector<std::vector<int>>{{2, 1}, {3}}));
    // Number 1 is stored at index 1 and number 2 at index 0, so a lookup by position would return
    // the wrong room.
    for (const int number : {1, 2, 3}) {
        ASSERT_NE(model::roomByNumber(m, number), nullptr) << number;
        EXPECT_EQ(model::roomByNumber(m, number)->number, number);
    }
    EXPECT_EQ(model::roomByNumber(m, 4), nullptr);
    EXPECT_EQ(model::roomByNumber(m, 0), nullptr);
}

// Whether the middle of cell (x, y) lies inside the outline (map units), by
// counting the outline's crossings of a ray to the east.
bool insideOutline(const std::vector<model::Point>& outline, int x, int y) {
    // The middle of a cell lies half a cell off the grid lines, so the ray does not run through
    // corners that are on the grid.
    const double px = (x + 0.5) * model::cellUnits;
    const double py = (y + 0.5) * model::cellUnits;
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const model::Point& a = outline[i];
        // The remainder joins the last point to the first, which closes the outline.
        const model::Point& b = outline[(i + 1) % outline.size()];
        // An edge counts if its ends lie on different sides of the ray's height and it crosses
        // east of the point. The first condition also rules out level edges, whose b.y - a.y would
        // be zero in the division. For a box from 0 to 10 and the point (5, 5), the right edge
        // alone counts, so the point is inside; for (15, 5) no edge counts.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

// An area is stocked on its floor as the key gives it: the squares inside
// its outline, each once, as many as the key's count, not its rooms' boxes,
// which later rooms' walls may cut down. The monster's place is drawn from
// these squares.
TEST(Stocking, AnAreasSquaresAreItsFloorAsTheKeyGivesIt) {
    const struct {
        std::int32_t number;
        int room;
        std::size_t squares;  // the key's; the rooms' boxes hold more
    } rows[] = {
        {12, 26, 12},  // rooms 26 and 27: 27's north wall cuts off 26's top row (boxes: 16)
        {12, 16, 3},   // room 17's walls take room 16's top row (box: 6)
        {12, 6, 12},   // rooms 2 and 7 cut squares off room 6 (box: 16)
        {5, 5, 3},     // three overlapping rooms walled off from each other (box: 9)
    };
    for (const auto& row : rows) {
        const model::MapModel model = modelOf(row.number);
        // The rows name an area by one of its rooms, and this finds its position in key order,
        // which is also the index into the shape's areas.
        const std::optional<std::size_t> index = model::keyAreaOf(model, row.room);
        ASSERT_TRUE(index.has_value());
        EXPECT_EQ(model::mapShape(model).areas.at(*index).size(), row.squares)
            << "map " << row.number << ", room " << row.room;
    }
    for (std::int32_t number = 1; number <= 60; ++number) {
        const model::MapModel model = modelOf(number);
        const contents::MapShape shape = model::mapShape(model);
        // There may be more entries than areas, since rooms without an area get their own. The
        // loop relies on the model's areas coming first, in the same order.
        ASSERT_GE(shape.areas.size(), model.areas.size());
        for (std::size_t i = 0; i < model.areas.size(); ++i) {
            const model::Area& area = model.areas[i];
            std::set<std::pair<int, int>> seen;
            for (const contents::Square& q : shape.areas[i]) {
                // insert reports false for a square that is already in the set, which is how a
                // repeated one is noticed.
                EXPECT_TRUE(seen.insert({q.x, q.y}).second)
                    << "map " << number << ", area " << area.id << ": a square twice";
                EXPECT_TRUE(insideOutline(area.outline, q.x, q.y))
                    << "map " << number << ", area " << area.id << ": square " << q.x << ", " << q.y
                    << " outside its floor";
            }
            // Together with the two checks above this makes the match exact: distinct squares, all
            // inside the outline, and as many as the area's own count.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(area.squares))
                << "map " << number << ", area " << area.id;
        }
    }
}

TEST(Stocking, ALevelOutOfRangeIsRefused) {
    const model::MapModel model = modelOf(1);
    // 0 and 11 are the nearest values outside the range, and -1 covers negative numbers.
    for (const int level : {0, 11, -1}) {
        EXPECT_THROW(model::stockMap(model, {true, level}), std::invalid_argument) << level;
    }
    // With stocking off the level is not examined: the same 0 that throws above gives an empty
    // result here.
    EXPECT_EQ(model::stockMap(model, {false, 0}), std::nullopt) << "the bare key stocks nothing";
}

TEST(Stocking, EveryRowOfTheTablesIsDrawnBySomeNumber) {
    const contents::Tables& t = contents::stockTables();
    // Collects the drawn rows under a label for each table. The labels must match those in the
    // sizes below, since a label that was never filled looks like a table with no row drawn.
    std::map<std::string, std::set<std::size_t>> used;
    std::set<Kind> kinds;
    for (std::int32_t number = 1; number <= 40; ++number) {
        const model::MapModel model = modelOf(number);
        // All levels are needed because monsters, traps, coins and items are limited to a range of
        // levels, so a single level could not reach each row.
        for (int level = contents::lowestLevel; level <= contents::highestLevel; ++level) {
            const contents::DungeonContents c = *model::stockMap(model, {true, level});
            used["name places"].insert(c.namePlace);
            used["name owners"].insert(c.nameOwner);
            for (const std::size_t row : c.wandering) {
                // Wandering monsters come from the same table as those in areas, so a row drawn in
                // either place counts as used.
                used["monsters"].insert(row);
            }
            for (const contents::AreaContents& area : c.areas) {
                kinds.insert(area.kind);
                // Place and part are recorded for monsters alone, and the row goes to the table
                // that matches the kind. An empty area adds just its dressing and any treasure.
                if (area.kind == Kind::Monster) {
                    used["monsters"].insert(area.row);
                    used["places"].insert(area.place);
                    used["parts"].insert(static_cast<std::size_t>(area.part));
                } else if (area.kind == Kind::Trap) {
                    used["traps"].insert(area.row);
                } else if (area.kind == Kind::Special) {
                    used["specials"].insert(area.row);
                }
                if (area.treasure) {
                    used["coins"].insert(area.treasure->coins);
                    used["hiding"].insert(area.treasure->hiding);
                    if (area.treasure->item) {
                        used["items"].insert(*area.treasure->item);
                    }
                }
                used["dressing"].insert(area.dressing);
            }
            for (const auto& door : c.doors) {
                // An empty entry means that the door carries nothing, so there is no row to
                // record.
                if (door) {
                    used["doors"].insert(*door);
                }
            }
            for (const auto& corridor : c.corridors) {
                if (corridor) {
                    used["corridors"].insert(*corridor);
                }
            }
        }
    }
    // All four kinds must occur somewhere in the sweep, including empty, which has no table to
    // check.
    EXPECT_EQ(kinds.size(), 4u);
    const std::map<std::string, std::size_t> sizes{{"name places", t.namePlaces.size()},
                                                   {"name owners", t.nameOwners.size()},
                                                   {"monsters", t.monsters.size()},
                                                   {"places", t.places.size()},
                                                   {"parts", t.parts.size()},
                                                   {"traps", t.traps.size()},
                                                   {"specials", t.specials.size()},
                                                   {"coins", t.coins.size()},
                                                   {"hiding", t.hiding.size()},
                                                   {"items", t.items.size()},
                                                   {"dressing", t.dressing.size()},
                                                   {"doors", t.doors.size()},
                                                   {"corridors", t.corridors.size()}};
    for (const auto& [table, size] : sizes) {
        for (std::size_t row = 0; row < size; ++row) {
            // The message counts rows from 1, so index 0 is reported as row 1.
            EXPECT_TRUE(used[table].count(row))
                << "[" << table << "] row " << row + 1 << " is drawn by no number from 1 to 40";
        }
    }
}

}  // namespace
}  // namespace torvane
