// The room key: what a game master reads at the table.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/map_files.h"
#include "model/stocked_text.h"
#include "model/text_format.h"

namespace torvane::model {

namespace {

// Control characters of the name shown as \xNN; Markdown's own signs escaped.
std::string plainText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    static const std::string_view special = "\\`*_{}[]<>()#+-.!|";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            if (special.find(ch) != std::string_view::npos) {
                out += '\\';
            }
            out += ch;
        }
    }
    return out;
}

std::string kindWords(ExitKind kind) {
    switch (kind) {
        case ExitKind::Door:
            return "door";
        case ExitKind::Doorway:
            return "open doorway";
        case ExitKind::Opening:
            return "opening";
        case ExitKind::Pillars:
            break;
    }
    return "opening with pillars";
}

std::string squares(int mapUnits) {
    return std::to_string(mapUnits / cellUnits);
}
std::string feet(int mapUnits) {
    return std::to_string(mapUnits / cellUnits * feetPerCell);
}

// The size of the floor a game master sees: an area's squares, shape and
// extent (its outline's), or the room's drawn box when it has no area.
// "3 by 2 squares (15 by 10 feet)", "7 squares, irregular: 3 by 3 squares at
// its widest (15 by 15 feet)", "One room, 12 squares, rectangular: 4 by 3
// squares (20 by 15 feet)".
std::string floorSize(const Room& room, const Area* area, bool several) {
    int width = room.width;
    int height = room.height;
    if (area != nullptr && !area->outline.empty()) {
        const auto [lo, hi] = area->extent();
        width = hi.x - lo.x;
        height = hi.y - lo.y;
    } else {
        area = nullptr;
    }
    const std::string across = squares(width) + " by " + squares(height) + " squares";
    const std::string inFeet = " (" + feet(width) + " by " + feet(height) + " feet)";
    if (area == nullptr) {
        return (several ? "One room, " : "") + across + inFeet;
    }
    const std::string count =
        std::to_string(area->squares) + (area->squares == 1 ? " square" : " squares");
    const std::string shape = area->rectangular
                                  ? "rectangular: " + across + inFeet
                                  : "irregular: " + across + " at its widest" + inFeet;
    if (several) {
        return "One room, " + count + ", " + shape;
    }
    return area->rectangular ? across + inFeet : count + ", " + shape;
}

// "3", "3 and 7", "3, 7 and 12".
std::string listed(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i == 0 ? "" : i + 1 == values.size() ? " and " : ", ") + std::to_string(values[i]);
    }
    return out;
}

std::string roomsWord(std::size_t count) {
    return count == 1 ? "room " : "rooms ";
}

// The door or opening an exit passes, or null.
const Segment* gapOf(const MapModel& model, const Exit& e) {
    if (e.passes <= 0) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(e.passes - 1);
    if (index < model.doors.size()) {
        return &model.doors[index].gap;
    }
    return index - model.doors.size() < model.openings.size()
               ? &model.openings[index - model.doors.size()].gap
               : nullptr;
}

// The north or west end of the wall an exit lies in, map units, as the floor
// shows it: the edge of the area's outline on the exit's line that holds its
// middle and faces the way it leaves; the room's box when there is none (no
// area, or no door or opening known).
int wallStart(const MapModel& model, const Room& room, const Area* area, const Exit& e) {
    const bool alongX = e.side == Side::North || e.side == Side::South;
    const int boxStart = alongX ? room.x : room.y;
    const Segment* gap = gapOf(model, e);
    if (area == nullptr || gap == nullptr) {
        return boxStart;
    }
    const int line = alongX ? gap->y1 : gap->x1;
    const std::vector<Point>& outline = area->outline;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point& p = outline[i];
        const Point& q = outline[(i + 1) % outline.size()];
        if ((alongX ? p.y : p.x) != line || (alongX ? q.y : q.x) != line) {
            continue;
        }
        const int from = alongX ? p.x : p.y;
        const int to = alongX ? q.x : q.y;
        // Clockwise, with y down: the north edges run east, the east ones
        // south, the south ones west and the west ones north.
        const bool forward = e.side == Side::North || e.side == Side::East;
        const int lo = std::min(from, to);
        const int hi = std::max(from, to);
        if ((to > from) == forward && e.at > lo && e.at < hi) {
            return lo;
        }
    }
    return boxStart;
}

// "1.5 squares", "1 square".
std::string squaresAcross(double mapUnits) {
    return decimal(mapUnits / cellUnits) + (mapUnits == cellUnits ? " square" : " squares");
}

// Where on its wall the exit lies: its middle, in squares from the wall's
// north or west end.
std::string placeOnWall(const MapModel& model, const Room& room, const Area* area, const Exit& e) {
    const bool alongX = e.side == Side::North || e.side == Side::South;
    return squaresAcross(e.at - wallStart(model, room, area, e)) +
           (alongX ? " from the west end" : " from the north end");
}

// A gap's middle, map units.
Point middleOf(const Segment& gap) {
    return {(gap.x1 + gap.x2) / 2, (gap.y1 + gap.y2) / 2};
}

// The number of the area's room whose box holds the floor on one side of a
// door's or opening's middle (`after`: east of an upright one, south of a
// flat one), or 0.
int roomBeside(const MapModel& model, const Area& area, const Segment& gap, bool after) {
    const Point m = middleOf(gap);
    const bool upright = gap.vertical();
    const int x = m.x + (upright ? (after ? 1 : -1) : 0);
    const int y = m.y + (upright ? 0 : (after ? 1 : -1));
    for (const int number : area.rooms) {
        const Room* r = roomByNumber(model, number);
        if (r != nullptr && x > r->x && x < r->x + r->width && y > r->y && y < r->y + r->height) {
            return number;
        }
    }
    return 0;
}

// A door or opening inside an area, from the north-west corner of the
// area's floor (`origin`): "- inside, 1.5 squares from the west end and 2
// squares from the north end: door between rooms 26 and 27".
std::string insideLine(const MapModel& model, const Area& area, const Segment& gap, ExitKind kind,
                       Point origin, bool several) {
    const Point m = middleOf(gap);
    const int a = roomBeside(model, area, gap, false);
    const int b = roomBeside(model, area, gap, true);
    std::string where = " within the room";
    if (several && a != 0 && b != 0) {
        where = a == b ? " within room " + std::to_string(a)
                       : " between rooms " + std::to_string(std::min(a, b)) + " and " +
                             std::to_string(std::max(a, b));
    }
    return "- inside, " + squaresAcross(m.x - origin.x) + " from the west end and " +
           squaresAcross(m.y - origin.y) + " from the north end: " + kindWords(kind) + where + "\n";
}

// Where the exit leads, from the area `area`.
std::string destination(const MapModel& model, const Exit& e, int area) {
    if (e.to != corridorExit) {
        const Room* to = roomByNumber(model, e.to);
        const Area* toArea = to != nullptr ? areaById(model, to->area) : nullptr;
        if (toArea != nullptr && toArea->rooms.size() > 1) {
            return " to rooms " + listed(toArea->rooms);
        }
        return " to room " + std::to_string(e.to);
    }
    if (e.corridor < 0 || static_cast<std::size_t>(e.corridor) >= model.corridors.size()) {
        return " onto a corridor";
    }
    const CorridorNetwork& network = model.corridors[static_cast<std::size_t>(e.corridor)];
    std::vector<int> others;
    for (const int number : network.rooms) {
        const Room* room = roomByNumber(model, number);
        if (room != nullptr && room->area != area) {
            others.push_back(number);
        }
    }
    return " onto corridor " + network.name +
           (others.empty() ? ", which leads to no other room"
                           : ", which reaches " + roomsWord(others.size()) + listed(others));
}

}  // namespace

std::string roomKey(const MapModel& model, const contents::DungeonContents* contents) {
    std::string out = "# " + plainText(model.name) + "\n\n";
    out += "Dungeon number " + std::to_string(model.number) + ", " +
           std::to_string(model.rooms.size()) + (model.rooms.size() == 1 ? " room" : " rooms");
    if (!model.areas.empty() && model.areas.size() != model.rooms.size()) {
        out += " in " + std::to_string(model.areas.size()) +
               (model.areas.size() == 1 ? " area" : " areas");
    }
    out += ". A square is one cell of the map's grid, " + std::to_string(feetPerCell) +
           " feet across. An exit's place is its middle, from the north or west end of the "
           "straight wall it lies in.\n";
    if (contents != nullptr) {
        out += "\n" + keyDungeonLine(*contents);
    }
    // One section per area, at its least room; a room of no known area
    // stands alone.
    for (const Room& first : model.rooms) {
        const Area* found = areaById(model, first.area);
        std::vector<const Room*> rooms;
        if (found == nullptr) {
            rooms.push_back(&first);
        } else if (!found->rooms.empty() && found->rooms.front() == first.number) {
            for (const int number : found->rooms) {
                if (const Room* room = roomByNumber(model, number); room != nullptr) {
                    rooms.push_back(room);
                }
            }
        }
        if (rooms.empty()) {
            continue;
        }
        const Area alone{first.area, {first.number}, {}, 0, true, {}, {}};
        const Area& area = found != nullptr ? *found : alone;
        const bool several = rooms.size() > 1;
        out += "\n## " + std::string(several ? "Rooms " : "Room ") + listed(area.rooms) + "\n\n";
        // What shows of the rooms' floor, not their drawn boxes: a later
        // room's walls may cut a box down.
        out += floorSize(*rooms.front(), found, several) + ".\n\n";
        // The area's ways out, each once: exits between its own rooms are
        // inside it.
        int lines = 0;
        std::vector<std::pair<int, std::string>> given;
        for (const Room* room : rooms) {
            for (const Exit& e : room->exits) {
                const Room* to = e.to == corridorExit ? nullptr : roomByNumber(model, e.to);
                if (to != nullptr && found != nullptr && to->area == area.id) {
                    continue;
                }
                // A door or opening in the wall two of the area's rooms share
                // with the outside is given once.
                const std::pair<int, std::string> passage{e.passes, destination(model, e, area.id)};
                if (e.passes != 0 &&
                    std::find(given.begin(), given.end(), passage) != given.end()) {
                    continue;
                }
                given.push_back(passage);
                out += std::string("- ") + sideName(e.side) +
                       (several ? " wall of room " + std::to_string(room->number) : "") + ", " +
                       placeOnWall(model, *room, found, e) + ": " + kindWords(e.kind) +
                       destination(model, e, area.id) + "\n";
                ++lines;
            }
        }
        if (lines == 0) {
            out += "No exits.\n";
        }
        // The doors and openings with the area's floor on both sides: no ways
        // out, but on the map.
        const Point origin =
            area.outline.empty() ? Point{rooms.front()->x, rooms.front()->y} : area.extent().first;
        for (const int d : area.doors) {
            if (static_cast<std::size_t>(d) < model.doors.size()) {
                const Door& door = model.doors[static_cast<std::size_t>(d)];
                out +=
                    insideLine(model, area, door.gap,
                               door.closed ? ExitKind::Door : ExitKind::Doorway, origin, several);
            }
        }
        for (const int o : area.openings) {
            if (static_cast<std::size_t>(o) < model.openings.size()) {
                const Opening& opening = model.openings[static_cast<std::size_t>(o)];
                out += insideLine(model, area, opening.gap,
                                  opening.pillars ? ExitKind::Pillars : ExitKind::Opening, origin,
                                  several);
            }
        }
        if (contents != nullptr) {
            if (const std::optional<std::size_t> stocked = keyAreaOf(model, first.number)) {
                out += keyAreaText(model, *contents, *stocked);
            }
        }
    }
    // Each corridor network that carries something or has doors across it:
    // "- Corridor B: A door across it 12.5 squares from the map's west edge
    // and 8 squares from its north edge."
    std::string corridors;
    for (std::size_t n = 0; n < model.corridors.size(); ++n) {
        std::string said = contents != nullptr ? corridorText(*contents, n) : std::string();
        for (const int d : model.corridors[n].doors) {
            if (static_cast<std::size_t>(d) < model.doors.size()) {
                const Door& door = model.doors[static_cast<std::size_t>(d)];
                const Point m = middleOf(door.gap);
                said += std::string(said.empty() ? "" : " ") +
                        (door.closed ? "A door" : "An open doorway") + " across it " +
                        squaresAcross(m.x) + " from the map's west edge and " + squaresAcross(m.y) +
                        " from its north edge.";
            }
        }
        if (!said.empty()) {
            corridors += "- Corridor " + model.corridors[n].name + ": " + said + "\n";
        }
    }
    if (!corridors.empty()) {
        out += "\n## Corridors\n\n" + corridors;
    }
    if (contents != nullptr) {
        out += keyClosing(*contents);
    }
    return out;
}

}  // namespace torvane::model
