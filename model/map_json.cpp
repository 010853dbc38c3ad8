// The two JSON files: the map data ("torvane-map") and Universal VTT.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "model/map_files.h"
#include "model/stocked_text.h"
#include "model/text_format.h"
#include "model/wall_lines.h"

namespace torvane::model {

// The word is part of the files written, so changing it changes their format. With no default
// case, compilers can warn when a new side is left out; the last return covers West.
const char* sideName(Side side) {
    switch (side) {
        case Side::North:
            return "north";
        case Side::East:
            return "east";
        case Side::South:
            return "south";
        case Side::West:
            break;
    }
    return "west";
}

// Built like sideName, with Pillars handled by the last return. The door and opening lists in
// mapJson spell the same four words out themselves, so keep them in step.
const char* exitKindName(ExitKind kind) {
    switch (kind) {
        case ExitKind::Door:
            return "door";
        case ExitKind::Doorway:
            return "doorway";
        case ExitKind::Opening:
            return "opening";
        case ExitKind::Pillars:
            break;
    }
    return "pillars";
}

namespace {

// The result brings its own quotation marks; callers add none.
std::string q(std::string_view text) {
    return jsonString(text);
}

// Gives the fields without braces, so that callers can add more to the same object.
std::string segmentFields(const Segment& s) {
    return "\"x1\": " + cells(s.x1) + ", \"y1\": " + cells(s.y1) + ", \"x2\": " + cells(s.x2) +
           ", \"y2\": " + cells(s.y2);
}

// A list of items, one a line, indented by `indent`.
template <typename Items, typename Write>
std::string list(const Items& items, const std::string& indent, Write write) {
    // An empty list stays on one line and `write` is not called.
    if (items.empty()) {
        return "[]";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma goes after every item but the last, as JSON allows no trailing one. `write` is
        // handed the element itself and not a copy, which `stocked` in mapJson relies on to find
        // its index.
        out += indent + "  " + write(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + indent + "]";
}

// "to" is a number for a room but the text "corridor" for corridorExit, so readers must accept
// both types.
std::string exitJson(const MapModel& model, const Exit& e) {
    std::string out = "{\"side\": " + q(sideName(e.side)) +
                      ", \"kind\": " + q(exitKindName(e.kind)) + ", \"at\": " + cells(e.at) +
                      ", \"to\": " + (e.to == corridorExit ? q("corridor") : std::to_string(e.to));
    // The sign is tested before the cast, which would turn -1 into a huge index. An exit with no
    // network, or an index beyond the list, just lacks the "corridor" field.
    if (e.corridor >= 0 && static_cast<std::size_t>(e.corridor) < model.corridors.size()) {
        out += ", \"corridor\": " + q(model.corridors[static_cast<std::size_t>(e.corridor)].name);
    }
    return out + "}";
}

// Kept on one line, and an empty vector gives "[]". The values go out as they stand, so door and
// opening indices count from 0 in the file.
std::string numbers(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i > 0 ? ", " : "") + std::to_string(values[i]);
    }
    return out + "]";
}

}  // namespace

// Builds the file from top to bottom as text. Each part but the last ends in a comma, so a new
// part has to go before "walls" or take over its ending.
std::string mapJson(const MapModel& model, const contents::DungeonContents* contents) {
    std::string out = "{\n";
    out += "  \"format\": \"torvane-map\",\n";
    out += "  \"version\": " + std::to_string(mapJsonVersion) + ",\n";
    out += "  \"number\": " + std::to_string(model.number) + ",\n";
    out += "  \"name\": " + q(model.name) + ",\n";
    out += "  \"cell\": {\"map_units\": " + std::to_string(cellUnits) +
           ", \"feet\": " + std::to_string(feetPerCell) + "},\n";
    out += "  \"width\": " + std::to_string(gridColumns) + ",\n";
    out += "  \"height\": " + std::to_string(gridRows) + ",\n";
    if (contents != nullptr) {
        // No comma or line break is added here, so the text returned has to end with its own; the
        // same goes for jsonWandering below.
        out += jsonDungeonFields(*contents);
    }
    // The index of an item in its list, for its contents.
    const auto stocked = [contents](auto write, const auto& list, const auto& item) {
        return contents != nullptr ? write(*contents, static_cast<std::size_t>(&item - list.data()))
                                   : std::string();
    };
    out += "  \"rooms\": " +
           list(model.rooms, "  ",
                [&](const Room& r) {
                    // The exits stay on the room's own line, in the order the model holds them.
                    std::string exits = "[";
                    for (std::size_t i = 0; i < r.exits.size(); ++i) {
                        exits += (i > 0 ? ", " : "") + exitJson(model, r.exits[i]);
                    }
                    exits += "]";
                    return "{\"number\": " + std::to_string(r.number) + ", \"x\": " + cells(r.x) +
                           ", \"y\": " + cells(r.y) + ", \"width\": " + cells(r.width) +
                           ", \"height\": " + cells(r.height) +
                           ", \"block\": {\"column\": " + std::to_string(r.blockColumn) +
                           ", \"row\": " + std::to_string(r.blockRow) +
                           "}, \"area\": " + std::to_string(r.area) + ", \"exits\": " + exits + "}";
                }) +
           ",\n";
    out += "  \"areas\": " +
           list(model.areas, "  ",
                [&](const Area& a) {
                    std::string outline = "[";
                    for (std::size_t i = 0; i < a.outline.size(); ++i) {
                        // The std::string is needed because two character pointers cannot be
                        // added. Outline points are map units and pass through cells().
                        outline += (i > 0 ? ", " : "") + std::string("{\"x\": ") +
                                   cells(a.outline[i].x) + ", \"y\": " + cells(a.outline[i].y) +
                                   "}";
                    }
                    outline += "]";
                    return "{\"id\": " + std::to_string(a.id) + ", \"rooms\": " + numbers(a.rooms) +
                           ", \"squares\": " + std::to_string(a.squares) +
                           ", \"rectangular\": " + (a.rectangular ? "true" : "false") +
                           ", \"outline\": " + outline + ", \"doors\": " + numbers(a.doors) +
                           ", \"openings\": " + numbers(a.openings) +
                           stocked(jsonAreaContents, model.areas, a) + "}";
                }) +
           ",\n";
    // Every door is written, in model order: the "doors" of areas and corridors are indices into
    // this list, so leaving out or sorting entries here would make them point at the wrong door.
    // The openings below are bound to their order in the same way.
    out += "  \"doors\": " +
           list(model.doors, "  ",
                [&](const Door& d) {
                    return "{" + segmentFields(d.gap) +
                           ", \"kind\": " + q(d.closed ? "door" : "doorway") +
                           stocked(jsonDoorContents, model.doors, d) + "}";
                }) +
           ",\n";
    out += "  \"openings\": " +
           list(model.openings, "  ",
                [](const Opening& o) {
                    return "{" + segmentFields(o.gap) +
                           ", \"kind\": " + q(o.pillars ? "pillars" : "opening") + "}";
                }) +
           ",\n";
    out += "  \"pillars\": " +
           list(model.pillars, "  ",
                [](const Pillar& p) {
                    return "{\"x\": " + cells(p.x) + ", \"y\": " + cells(p.y) + "}";
                }) +
           ",\n";
    out += "  \"corridors\": " +
           list(model.corridors, "  ",
                [&](const CorridorNetwork& n) {
                    std::string cellList = "[";
                    for (std::size_t i = 0; i < n.cells.size(); ++i) {
                        // These are grid cells already, so they are written as plain integers;
                        // cells() would scale them down a second time.
                        cellList += (i > 0 ? ", " : "") + std::string("{\"x\": ") +
                                    std::to_string(n.cells[i].x) +
                                    ", \"y\": " + std::to_string(n.cells[i].y) + "}";
                    }
                    cellList += "]";
                    return "{\"name\": " + q(n.name) + ", \"rooms\": " + numbers(n.rooms) +
                           ", \"areas\": " + numbers(n.areas) + ", \"doors\": " + numbers(n.doors) +
                           ", \"cells\": " + cellList +
                           stocked(jsonCorridorContents, model.corridors, n) + "}";
                }) +
           ",\n";
    if (contents != nullptr) {
        out += jsonWandering(*contents);
    }
    // The last list, hence a line break without a comma after it.
    out += "  \"walls\": " +
           list(model.walls, "  ",
                [](const Wall& w) {
                    return "{" + segmentFields(w.line) +
                           ", \"kind\": " + q(w.kind == WallKind::Drawn ? "drawn" : "rock") + "}";
                }) +
           "\n";
    out += "}\n";
    return out;
}

namespace {

// A point in cells, kept inside the map.
std::string point(double xUnits, double yUnits) {
    const double x = std::clamp(xUnits, 0.0, double{mapWidth});
    const double y = std::clamp(yUnits, 0.0, double{mapHeight});
    return "{\"x\": " + cells(x) + ", \"y\": " + cells(y) + "}";
}

}  // namespace

// Both limits are themselves accepted: 19 and 301 give a warning, 20 and 300 an empty text.
std::string pixelsPerCellWarning(int pixelsPerCell) {
    if (pixelsPerCell < minImportedPixelsPerCell) {
        return "at " + std::to_string(pixelsPerCell) +
               " pixels a cell Foundry VTT's Universal Battlemap Importer refuses the file: it "
               "wants " +
               std::to_string(minImportedPixelsPerCell) + " or more";
    }
    if (pixelsPerCell > maxImportedPixelsPerCell) {
        return "at " + std::to_string(pixelsPerCell) +
               " pixels a cell Owlbear Rodeo's UVTT Importer misplaces the walls: it works up to "
               "about " +
               std::to_string(maxImportedPixelsPerCell);
    }
    return {};
}

// `pixelsPerCell` is only written down, not checked against the picture, so the caller must pass
// the value the PNG was drawn with, or walls and picture will not match.
std::string universalVtt(const MapModel& model, std::string_view png, int pixelsPerCell) {
    std::string out = "{\n";
    // Written without quotation marks, so the version is a JSON number.
    out += std::string("  \"format\": ") + universalVttVersion + ",\n";
    out += "  \"resolution\": {\"map_origin\": {\"x\": 0, \"y\": 0}, \"map_size\": {\"x\": " +
           std::to_string(gridColumns) + ", \"y\": " + std::to_string(gridRows) +
           "}, \"pixels_per_grid\": " + std::to_string(pixelsPerCell) + "},\n";
    // The walls joined into polylines; doorways and openings are gaps
    // between them, and only a door with its leaf drawn is a portal (an
    // open portal is a window to the importers: it blocks the party).
    out += "  \"line_of_sight\": " +
           list(wallPolylines(model.walls), "  ",
                [](const std::vector<Point>& line) {
                    std::string points = "[";
                    for (std::size_t i = 0; i < line.size(); ++i) {
                        points += (i > 0 ? ", " : "") + point(line[i].x, line[i].y);
                    }
                    return points + "]";
                }) +
           ",\n";
    // `list` writes all it is given, so the doors are filtered first.
    std::vector<Door> closed;
    std::copy_if(model.doors.begin(), model.doors.end(), std::back_inserter(closed),
                 [](const Door& d) { return d.closed; });
    out += "  \"objects_line_of_sight\": " +
           list(model.pillars, "  ",
                [](const Pillar& p) {
                    const double h = pillarHalfSide;
                    // Five points walk round the square and end at the first, which closes it. A
                    // pillar at (50, 30) spans 49.25 to 50.75 across and 29.25 to 30.75 down, in
                    // map units.
                    return "[" + point(p.x - h, p.y - h) + ", " + point(p.x + h, p.y - h) + ", " +
                           point(p.x + h, p.y + h) + ", " + point(p.x - h, p.y + h) + ", " +
                           point(p.x - h, p.y - h) + "]";
                }) +
           ",\n";
    out += "  \"portals\": " +
           list(closed, "  ",
                [](const Door& d) {
                    const Segment& g = d.gap;
                    // Radians: acos(0) is a quarter turn, about 1.5708, for a gap running up and
                    // down.
                    const double rotation = g.vertical() ? std::acos(0.0) : 0.0;
                    // Dividing by 2.0 keeps the half: a gap from 13 to 20 has its middle at 16.5,
                    // where whole numbers would give 16.
                    return "{\"position\": " + point((g.x1 + g.x2) / 2.0, (g.y1 + g.y2) / 2.0) +
                           ", \"bounds\": [" + point(g.x1, g.y1) + ", " + point(g.x2, g.y2) +
                           "], \"rotation\": " + decimal(rotation) + ", \"closed\": true" +
                           ", \"freestanding\": false}";
                }) +
           ",\n";
    out += "  \"environment\": {\"baked_lighting\": true, \"ambient_light\": \"ffffffff\"},\n";
    out += "  \"lights\": [],\n";
    out += "  \"image\": \"";
    // The encoded picture is added straight to the end of `out`, so the opening quotation mark
    // must be there already and the closing one follows.
    appendBase64(png, out);
    out += "\"\n}\n";
    return out;
}

}  // namespace torvane::model
