// The stocked parts of the room key and the map data, worded by
// contents/contents_text.h.
#include "model/stocked_text.h"

#include <algorithm>

#include "contents/contents_text.h"
#include "model/map_files.h"
#include "model/text_format.h"

namespace torvane::model {

namespace {

using contents::stockTables;

std::string q(std::string_view text) {
    return jsonString(text);
}

// "The door on the east wall of room 3 (to room 7)", "(onto corridor B)".
std::string doorPlace(const MapModel& model, const Room& room, const Exit& exit) {
    // This wording stands for a corridor exit whose network number is negative or past the end of
    // model.corridors; the range check below comes before the name is looked up.
    std::string to = "onto a corridor";
    if (exit.to != corridorExit) {
        to = "to room " + std::to_string(exit.to);
    } else if (exit.corridor >= 0 &&
               static_cast<std::size_t>(exit.corridor) < model.corridors.size()) {
        to = "onto corridor " + model.corridors[static_cast<std::size_t>(exit.corridor)].name;
    }
    return std::string("The door on the ") + sideName(exit.side) + " wall of room " +
           std::to_string(room.number) + " (" + to + ")";
}

}  // namespace

std::string areaLabel(const MapModel& model, std::size_t area) {
    const std::vector<std::vector<int>> areas = keyAreas(model);
    std::string label;
    if (area < areas.size()) {
        for (const int number : areas[area]) {
            label += (label.empty() ? "" : ", ") + std::to_string(number);
        }
    }
    return label;
}

// One index is used in both keyAreas and contents.areas, so the contents must come from this
// model, with its areas in that order. An index past the end of either list gives no sentences.
std::vector<std::string> areaSentences(const MapModel& model,
                                       const contents::DungeonContents& contents,
                                       std::size_t area) {
    const std::vector<std::vector<int>> areas = keyAreas(model);
    if (area >= contents.areas.size() || area >= areas.size()) {
        return {};
    }
    const contents::AreaContents& stocked = contents.areas[area];
    std::vector<std::string> out{contents::holdingLine(stocked)};
    if (stocked.treasure) {
        out.push_back(contents::treasureLine(*stocked.treasure));
    }
    // Each door of the area's ways out once, from the first room that has it.
    std::vector<std::size_t> said;
    // A door between two areas can be told in the section of each, since `said` starts empty in
    // every call. A room number that finds no room counts as one without exits, so *room is never
    // read when null.
    for (const int number : areas[area]) {
        const Room* room = roomByNumber(model, number);
        for (const Exit& exit : room != nullptr ? room->exits : std::vector<Exit>{}) {
            const std::optional<std::size_t> door = doorOf(model, exit);
            // The order of the tests matters: the door must exist before its index is compared,
            // and the index must be in range before contents.doors is read. A door that stays
            // inside the area is dropped by leavesArea.
            if (!door || *door >= contents.doors.size() || !contents.doors[*door] ||
                !leavesArea(model, *room, exit) ||
                std::find(said.begin(), said.end(), *door) != said.end()) {
                continue;
            }
            said.push_back(*door);
            out.push_back(doorPlace(model, *room, exit) + " is " +
                          contents::doorText(*contents.doors[*door]) + ".");
        }
    }
    out.push_back(stockTables().dressing[stocked.dressing]);
    return out;
}

// An empty string stands both for a network past the end of the list and for one that carries
// nothing; corridorSentences skips either by testing for it.
std::string corridorText(const contents::DungeonContents& contents, std::size_t network) {
    return network < contents.corridors.size() && contents.corridors[network]
               ? stockTables().corridors[*contents.corridors[network]].text
               : std::string();
}

std::vector<std::string> corridorSentences(const MapModel& model,
                                           const contents::DungeonContents& contents) {
    std::vector<std::string> out;
    // The position in model.corridors is also the position in contents.corridors, so both lists
    // must keep the same order.
    for (std::size_t i = 0; i < model.corridors.size(); ++i) {
        if (const std::string text = corridorText(contents, i); !text.empty()) {
            out.push_back("Corridor " + model.corridors[i].name + ": " + text);
        }
    }
    return out;
}

std::string keyDungeonLine(const contents::DungeonContents& contents) {
    return contents::dungeonName(contents) + ", level " + std::to_string(contents.level) + ".\n";
}

std::string keyAreaText(const MapModel& model, const contents::DungeonContents& contents,
                        std::size_t area) {
    std::string out;
    // The newline in front leaves a blank line before the sentence when the text so far ends its
    // line, which makes each one a paragraph of its own.
    for (const std::string& sentence : areaSentences(model, contents, area)) {
        out += "\n" + sentence + "\n";
    }
    return out;
}

std::string keyClosing(const contents::DungeonContents& contents) {
    std::string out = std::string("\n## ") + wanderingHeading + "\n\n" + wanderingRule + "\n\n";
    // The numbers count from 1 to match the die: wandering[0] is printed as 1.
    for (std::size_t i = 0; i < contents.wandering.size(); ++i) {
        out += std::to_string(i + 1) + ". " + contents::wanderingLine(contents.wandering[i]) + "\n";
    }
    return out;
}

std::string jsonDungeonFields(const contents::DungeonContents& contents) {
    return "  \"dungeon_name\": " + q(contents::dungeonName(contents)) + ",\n" +
           "  \"level\": " + std::to_string(contents.level) + ",\n";
}

// The text starts with a comma, so it belongs after a field in an object still open; the empty
// result adds nothing and leaves that object valid.
std::string jsonAreaContents(const contents::DungeonContents& contents, std::size_t area) {
    if (area >= contents.areas.size()) {
        return {};
    }
    const contents::Tables& tables = stockTables();
    const contents::AreaContents& stocked = contents.areas[area];
    std::string out = ", \"contents\": {\"kind\": " + q(contents::kindName(stocked.kind));
    // What `row` counts depends on the kind: row 2 is monsters[2] for a monster, traps[2] for a
    // trap and specials[2] for a special. An empty area reads no row and adds no field between
    // kind and treasure.
    switch (stocked.kind) {
        case contents::Kind::Monster: {
            const contents::MonsterRow& m = tables.monsters[stocked.row];
            out += ", \"monster\": {\"name\": " + q(m.name) + ", \"number\": " + q(m.number) +
                   ", \"where\": " + q(contents::placeText(stocked)) +
                   ", \"behaviour\": " + q(m.behaviour) + "}";
            break;
        }
        case contents::Kind::Trap: {
            const contents::TrapRow& t = tables.traps[stocked.row];
            out += ", \"trap\": {\"trigger\": " + q(t.trigger) + ", \"effect\": " + q(t.effect) +
                   ", \"find_or_disarm\": " + q(t.counter) + "}";
            break;
        }
        case contents::Kind::Special:
            out += ", \"special\": " + q(tables.specials[stocked.row]);
            break;
        case contents::Kind::Empty:
            break;
    }
    out += ", \"treasure\": ";
    // Nothing found is written as null rather than left out, so the treasure key is in every area
    // and the item key in every treasure. The null bypasses q, which would make it a string.
    if (stocked.treasure) {
        const contents::TreasurePick& t = *stocked.treasure;
        out += "{\"coins\": " + q(tables.coins[t.coins].dice + " " + tables.coins[t.coins].coins) +
               ", \"item\": " + (t.item ? q(tables.items[*t.item].text) : "null") +
               ", \"where\": " + q(tables.hiding[t.hiding]) + "}";
    } else {
        out += "null";
    }
    return out + ", \"dressing\": " + q(tables.dressing[stocked.dressing]) + "}";
}

std::string jsonDoorContents(const contents::DungeonContents& contents, std::size_t door) {
    if (door >= contents.doors.size() || !contents.doors[door]) {
        return {};
    }
    const contents::DoorRow& d = stockTables().doors[*contents.doors[door]];
    return ", \"contents\": {\"state\": " + q(d.state) + ", \"text\": " + q(d.text) + "}";
}

std::string jsonCorridorContents(const contents::DungeonContents& contents, std::size_t network) {
    if (network >= contents.corridors.size() || !contents.corridors[network]) {
        return {};
    }
    return ", \"contents\": " + q(stockTables().corridors[*contents.corridors[network]].text);
}

std::string jsonWandering(const contents::DungeonContents& contents) {
    const contents::Tables& tables = stockTables();
    std::string out = "  \"wandering\": [\n";
    for (std::size_t i = 0; i < contents.wandering.size(); ++i) {
        const contents::MonsterRow& m = tables.monsters[contents.wandering[i]];
        // The roll is the position plus one, as in keyClosing, so the key and the data agree. A
        // comma follows each entry but the last; the one after the closing bracket calls for
        // another field behind the list.
        out += "    {\"roll\": " + std::to_string(i + 1) + ", \"number\": " + q(m.number) +
               ", \"name\": " + q(m.name) + ", \"behaviour\": " + q(m.behaviour) + "}" +
               (i + 1 < contents.wandering.size() ? ",\n" : "\n");
    }
    return out + "  ],\n";
}

}  // namespace torvane::model
