// The writers' small parts and the room key's wording, on a hand-made model.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/map_files.h"
#include "model/model_parts.h"
#include "model/text_format.h"
#include "model/wall_lines.h"

namespace torvane::model {
namespace {

TEST(TextFormat, DecimalsReadTheSameInEveryLocale) {
    const struct {
        double value;
        const char* text;
    } rows[] = {{0, "0"},
                {12, "12"},
                {12.5, "12.5"},
                {-0.075, "-0.075"},
                {1.5707963267948966, "1.570796"},
                {23.25, "23.25"},
                {-0.0000001, "0"},
                {1e300 * 1e300, "0"}};
    for (const auto& row : rows) {
        EXPECT_EQ(decimal(row.value), row.text) << row.value;
    }
}

TEST(TextFormat, JsonStringsEscapeQuotesControlsAndHighBytes) {
    EXPECT_EQ(jsonString("kvDun12"), "\"kvDun12\"");
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString(std::string("\n\x01\x7f\xe9", 4)), "\"\\u000a\\u0001\\u007f\\u00e9\"");
}

TEST(TextFormat, Base64PadsTheLastGroup) {
    const struct {
        const char* bytes;
        const char* text;
    } rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& row : rows) {
        EXPECT_EQ(base64(row.bytes), row.text) << row.bytes;
    }
    EXPECT_EQ(base64(std::string("\xff\x00\x80", 3)), "/wCA");
    // Appended, after what is there, for every length's last group.
    for (const auto& row : rows) {
        std::string text = "ab";
        appendBase64(row.bytes, text);
        EXPECT_EQ(text, std::string("ab") + row.text) << row.bytes;
    }
}

MapModel twoRooms() {
    MapModel model;
    model.number = 7;
    model.name = "kvDun7";
    model.rooms.push_back(Room{1,
                               0,
                               0,
                               30,
                               20,
                               0,
                               0,
                               {Exit{Side::East, ExitKind::Door, 5, 2},
                                Exit{Side::South, ExitKind::Opening, 15, corridorExit},
                                Exit{Side::South, ExitKind::Opening, 25, corridorExit}}});
    model.rooms.push_back(Room{2, 30, 0, 10, 40, 0, 0, {Exit{Side::West, ExitKind::Door, 5, 1}}});
    model.rooms.push_back(Room{3, 200, 200, 20, 20, 5, 5, {}});
    return model;
}

TEST(RoomKey, NamesSizesAndExitsOfEveryRoom) {
    EXPECT_EQ(roomKey(twoRooms()),
              "# kvDun7\n\n"
              "Dungeon number 7, 3 rooms. A square is one cell of the map's grid, 5 feet across. "
              "An exit's place is its middle, from the north or west end of the straight wall it "
              "lies in.\n"
              "\n## Room 1\n\n3 by 2 squares (15 by 10 feet).\n\n"
              "- east, 0.5 squares from the north end: door to room 2\n"
              "- south, 1.5 squares from the west end: opening onto a corridor\n"
              "- south, 2.5 squares from the west end: opening onto a corridor\n"
              "\n## Room 2\n\n1 by 4 squares (5 by 20 feet).\n\n"
              "- west, 0.5 squares from the north end: door to room 1\n"
              "\n## Room 3\n\n2 by 2 squares (10 by 10 feet).\n\nNo exits.\n");
}

// Rooms that share floor are one section, their exits each given once and
// the exits between them left out; a corridor says which rooms it reaches.
TEST(RoomKey, AnAreaIsOneSectionAndACorridorSaysWhereItLeads) {
    MapModel model = twoRooms();
    model.rooms[0].area = 1;
    model.rooms[1].area = 1;
    model.rooms[2].area = 2;
    model.rooms[2].exits = {Exit{Side::North, ExitKind::Doorway, 205, corridorExit, 0, 7}};
    model.rooms[0].exits[1].corridor = 0;
    model.rooms[0].exits[1].passes = 8;
    model.rooms[0].exits[2].corridor = 0;
    model.rooms[0].exits[2].passes = 8;  // one opening scanned twice
    // Room 1's box and room 2's box side by side: an L of 10 squares.
    model.areas = {
        Area{
            1, {1, 2}, {{0, 0}, {40, 0}, {40, 40}, {30, 40}, {30, 20}, {0, 20}}, 10, false, {}, {}},
        Area{2, {3}, {{200, 200}, {220, 200}, {220, 220}, {200, 220}}, 4, true, {}, {}}};
    model.corridors = {CorridorNetwork{"A", {}, {1, 3}, {1, 2}, {}}};
    EXPECT_EQ(roomKey(model),
              "# kvDun7\n\n"
              "Dungeon number 7, 3 rooms in 2 areas. A square is one cell of the map's grid, 5 "
              "feet across. An exit's place is its middle, from the north or west end of the "
              "straight wall it lies in.\n"
              "\n## Rooms 1 and 2\n\nOne room, 10 squares, irregular: 4 by 4 squares at its "
              "widest (20 by 20 feet).\n\n"
              "- south wall of room 1, 1.5 squares from the west end: opening onto corridor A, "
              "which reaches room 3\n"
              "\n## Room 3\n\n2 by 2 squares (10 by 10 feet).\n\n"
              "- north, 0.5 squares from the west end: open doorway onto corridor A, which reaches "
              "room 1\n");
}

// A section gives the floor that shows, its area's, not the room's drawn
// box: a later room's walls may cut the box down.
TEST(RoomKey, ASectionGivesTheSizeOfItsFloor) {
    const struct {
        const char* name;
        Area area;
        const char* size;
    } rows[] = {
        {"the whole box", Area{1, {1}, {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, 6, true, {}, {}},
         "3 by 2 squares (15 by 10 feet)."},
        {"a row cut off", Area{1, {1}, {{0, 10}, {30, 10}, {30, 20}, {0, 20}}, 3, true, {}, {}},
         "3 by 1 squares (15 by 5 feet)."},
        {"a corner cut off",
         Area{1, {1}, {{0, 0}, {20, 0}, {20, 10}, {30, 10}, {30, 20}, {0, 20}}, 5, false, {}, {}},
         "5 squares, irregular: 3 by 2 squares at its widest (15 by 10 feet)."},
        {"one square", Area{1, {1}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, true, {}, {}},
         "1 by 1 squares (5 by 5 feet)."},
        {"no outline: the box", Area{1, {1}, {}, 0, true, {}, {}},
         "3 by 2 squares (15 by 10 feet)."},
    };
    for (const auto& row : rows) {
        MapModel model;
        model.number = 7;
        model.name = "kvDun7";
        model.rooms.push_back(Room{1, 0, 0, 30, 20, 0, 0, {}, 1});
        model.areas = {row.area};
        const std::string key = roomKey(model);
        EXPECT_NE(key.find(std::string("\n## Room 1\n\n") + row.size + "\n\nNo exits.\n"),
                  std::string::npos)
            << row.name << ":\n"
            << key;
    }
}

// An exit's place is measured from the north or west end of the edge of its
// area's outline that holds it: the wall the floor shows, which a later
// room may have moved in from the drawn box's side or cut short. Without an
// outline edge there (no area, or no door or opening known) the box's side
// is used.
TEST(RoomKey, AnExitsPlaceIsAlongTheEdgeOfTheFloorThatHoldsIt) {
    // Room 1's box is 4 by 4 at (0, 0); its floor is an L whose south-east
    // square is cut away: the east wall runs 0-20 at x 40, then the cut's
    // west side 20-40 at x 30; the south wall 0-30 at y 40.
    const Area ell{1,  {1}, {{0, 0}, {40, 0}, {40, 20}, {30, 20}, {30, 40}, {0, 40}}, 14, false,
                   {}, {}};
    const struct {
        const char* name;
        Side side;
        double at;
        Segment gap;
        bool withArea;
        const char* place;
    } rows[] = {
        {"east wall of the box, by the floor",
         Side::East,
         15,
         {40, 13, 40, 17},
         true,
         "1.5 squares from the north end"},
        {"the cut's side, inside the box",
         Side::East,
         35,
         {30, 33, 30, 37},
         true,
         "1.5 squares from the north end"},
        {"the cut's north side",
         Side::South,
         35,
         {33, 20, 37, 20},
         true,
         "0.5 squares from the west end"},
        {"south wall", Side::South, 25, {23, 40, 27, 40}, true, "2.5 squares from the west end"},
        {"no area: the box",
         Side::East,
         35,
         {30, 33, 30, 37},
         false,
         "3.5 squares from the north end"},
        {"on no edge of the outline: the box",
         Side::East,
         35,
         {40, 33, 40, 37},
         true,
         "3.5 squares from the north end"},
    };
    for (const auto& row : rows) {
        MapModel model;
        model.number = 7;
        model.name = "kvDun7";
        model.doors = {Door{row.gap, true}};
        model.rooms.push_back(Room{1,
                                   0,
                                   0,
                                   40,
                                   40,
                                   0,
                                   0,
                                   {Exit{row.side, ExitKind::Door, row.at, corridorExit, -1, 1}},
                                   row.withArea ? 1 : 0});
        if (row.withArea) {
            model.areas = {ell};
        }
        const std::string key = roomKey(model);
        EXPECT_NE(key.find(std::string(sideName(row.side)) + ", " + row.place + ": door"),
                  std::string::npos)
            << row.name << ":\n"
            << key;
    }
}

// A unit of wall with a free end, standing on a wall that runs on across
// its other end, lies inside that stroke's thickness: it goes, whatever
// meets the crossing from the far side. Every other wall stays.
TEST(TidyWalls, DropTheUnitsInsideAStrokeAcross) {
    const Wall across{{0, 80, 40, 80}, WallKind::Drawn};  // a room's top wall
    const struct {
        const char* name;
        std::vector<Wall> walls;
        std::size_t kept;
    } rows[] = {
        {"a unit below the wall", {across, {{10, 80, 10, 81}, WallKind::Drawn}}, 1},
        // A corridor's edge comes down to the wall; the unit below it is the
        // wall's ink.
        {"a corridor's edge meeting the wall",
         {across, {{10, 60, 10, 80}, WallKind::Rock}, {{10, 80, 10, 81}, WallKind::Drawn}},
         2},
        {"a wall that goes on past", {across, {{10, 80, 10, 82}, WallKind::Drawn}}, 2},
        {"something at the free end",
         {across, {{10, 80, 10, 81}, WallKind::Drawn}, {{10, 81, 20, 81}, WallKind::Rock}},
         3},
        {"at the wall's end, not across it", {across, {{40, 80, 40, 81}, WallKind::Drawn}}, 2},
        // The model's passages have walls off the grid lines, and walls that
        // end on one.
        {"a unit below a wall off the lines",
         {{{0, 85, 40, 85}, WallKind::Drawn}, {{10, 85, 10, 86}, WallKind::Drawn}},
         1},
        {"a unit off the lines below the wall", {across, {{15, 80, 15, 81}, WallKind::Drawn}}, 1},
        {"a unit beside the one taken",
         {across,
          {{10, 80, 10, 81}, WallKind::Drawn},
          {{10, 81, 11, 81}, WallKind::Rock},
          {{11, 81, 11, 82}, WallKind::Rock}},
         4},
        {"two units in a row, neither a spur",
         {across, {{10, 80, 10, 81}, WallKind::Drawn}, {{10, 81, 10, 82}, WallKind::Rock}},
         3},
        {"units off the map's edge",
         {{{0, 0, 0, 1}, WallKind::Drawn}, {{-1, 0, 0, 0}, WallKind::Rock}},
         2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tidyWalls(row.walls).size(), row.kept) << row.name;
        // Given the pieces of the walls on the grid lines as bits, and the
        // others as walls, the same walls stay.
        std::vector<Wall> onLinesFirst;
        std::vector<Wall> others;
        LinePieces onLines{};
        for (const Wall& w : row.walls) {
            const Segment& s = w.line;
            const bool vertical = s.x1 == s.x2;
            const int at = vertical ? s.x1 : s.y1;
            const int from = vertical ? s.y1 : s.x1;
            const int to = vertical ? s.y2 : s.x2;
            if (at % cellUnits != 0 || at < 0 || from < 0 ||
                at > (vertical ? mapWidth : mapHeight)) {
                others.push_back(w);
                continue;
            }
            LineBits& bits =
                onLines[static_cast<std::size_t>(lineSlot(GridLine{vertical, at / cellUnits}))];
            for (int t = from; t < to; ++t) {
                bits[static_cast<std::size_t>(t) / 64] |= std::uint64_t{1} << (t % 64);
            }
            onLinesFirst.push_back(w);
        }
        const std::size_t first = onLinesFirst.size();
        onLinesFirst.insert(onLinesFirst.end(), others.begin(), others.end());
        const std::vector<Wall> general = tidyWalls(onLinesFirst);
        const std::vector<Wall> fromBits = tidyWalls(onLinesFirst, &onLines, first);
        ASSERT_EQ(fromBits.size(), general.size()) << row.name;
        for (std::size_t i = 0; i < general.size(); ++i) {
            EXPECT_EQ(fromBits[i].line, general[i].line) << row.name << ", wall " << i;
            EXPECT_EQ(fromBits[i].kind, general[i].kind) << row.name << ", wall " << i;
        }
    }
}

// A ring of wall with a spur meeting it from outside (a room's walls and a
// stub of wall standing against its top, as on map 5): the ring goes on from
// the spur's line, so no line begins where another ends (an importer would
// join them with a wall of no length) and no stretch is given twice.
TEST(WallPolylines, ARingMetByASpurIsOneLineWithIt) {
    const std::vector<Wall> walls = {
        {{80, 97, 80, 100}, WallKind::Drawn},    // the spur, down to the ring's top
        {{60, 100, 130, 100}, WallKind::Drawn},  // the ring
        {{130, 100, 130, 130}, WallKind::Drawn}, {{60, 130, 130, 130}, WallKind::Drawn},
        {{60, 100, 60, 130}, WallKind::Drawn},
    };
    const std::vector<std::vector<Point>> lines = wallPolylines(walls);
    std::set<std::tuple<int, int, bool>> units;
    for (const auto& line : lines) {
        ASSERT_GE(line.size(), 2u);
        for (const auto& other : lines) {
            EXPECT_TRUE(&other == &line || !(line.back() == other.front()))
                << "a line ends where another begins, at " << line.back().x << ", "
                << line.back().y;
        }
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Point a = line[i];
            const Point b = line[i + 1];
            const bool upright = a.x == b.x;
            for (int t = std::min(upright ? a.y : a.x, upright ? b.y : b.x);
                 t < std::max(upright ? a.y : a.x, upright ? b.y : b.x); ++t) {
                EXPECT_TRUE(units.insert({upright ? a.x : a.y, t, upright}).second)
                    << "a unit given twice at " << t;
            }
        }
    }
    EXPECT_EQ(units.size(), 3u + 2 * 70 + 2 * 30);
}

TEST(RoomKey, MarkdownSignsAndControlsInTheNameAreEscaped) {
    MapModel model = twoRooms();
    model.name = "*a*\n#";
    EXPECT_EQ(roomKey(model).substr(0, 15), "# \\*a\\*\\\\x0A\\#\n");
}

TEST(MapJson, ExitsLeadToARoomNumberOrACorridor) {
    const std::string json = mapJson(twoRooms());
    EXPECT_NE(json.find("{\"side\": \"east\", \"kind\": \"door\", \"at\": 0.5, \"to\": 2}"),
              std::string::npos);
    EXPECT_NE(json.find("{\"side\": \"south\", \"kind\": \"opening\", \"at\": 1.5, \"to\": "
                        "\"corridor\"}"),
              std::string::npos);
    EXPECT_NE(json.find("\"rooms\": [\n    {\"number\": 1, \"x\": 0, \"y\": 0, \"width\": 3, "
                        "\"height\": 2, \"block\": {\"column\": 0, \"row\": 0}"),
              std::string::npos);
}

}  // namespace
}  // namespace torvane::model
