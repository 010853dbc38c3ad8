// The stocked parts of the room key and the map data: what the writers add
// to an area's section and to the file when the map is stocked. Areas are
// counted as keyAreas counts them.
#pragma once

#include <string>
#include <vector>

#include "contents/stocking.h"
#include "model/stocked_map.h"

namespace torvane::model {

// How the key names an area: its room numbers ("3", "26, 27").
std::string areaLabel(const MapModel& model, std::size_t area);

// What is said of an area, sentence by sentence: what it holds, its
// treasure, each door of its ways out that carries something, its dressing.
std::vector<std::string> areaSentences(const MapModel& model,
                                       const contents::DungeonContents& contents, std::size_t area);

// What a corridor network carries ("A pit ..."), or nothing.
std::string corridorText(const contents::DungeonContents& contents, std::size_t network);

// What the corridor networks carry, one sentence each, named ("Corridor B:
// A pit ...").
std::vector<std::string> corridorSentences(const MapModel& model,
                                           const contents::DungeonContents& contents);

// The heading and opening line of the wandering-monster table.
inline constexpr char wanderingHeading[] = "Wandering monsters (d6)";
inline constexpr char wanderingRule[] =
    "Roll a d6 when the party lingers, rests or makes a din; on a 1, roll again on this table.";

// The room key: the name and level after the opening line; an area's
// sentences, each a paragraph; the wandering table at the end (the key gives
// the corridors before it).
std::string keyDungeonLine(const contents::DungeonContents& contents);
std::string keyAreaText(const MapModel& model, const contents::DungeonContents& contents,
                        std::size_t area);
std::string keyClosing(const contents::DungeonContents& contents);

// The map data: the "dungeon_name" and "level" lines; an area's "contents"
// field, a door's and a corridor network's (empty when it carries nothing);
// the "wandering" list.
std::string jsonDungeonFields(const contents::DungeonContents& contents);
std::string jsonAreaContents(const contents::DungeonContents& contents, std::size_t area);
std::string jsonDoorContents(const contents::DungeonContents& contents, std::size_t door);
std::string jsonCorridorContents(const contents::DungeonContents& contents, std::size_t network);
std::string jsonWandering(const contents::DungeonContents& contents);

}  // namespace torvane::model
