// A map made from its number into a drawing list and a recorded picture, with
// or without its room numbers and grid dots: what every save, print, copy and
// export of the window and of torvane-cli starts from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drawing/draw_list.h"
#include "generator/features.h"
#include "platform/picture.h"

namespace torvane::exporting {

// Recorded as the creator of every picture that a map is made into.
inline constexpr char creatorText[] = "Quendle Arkwend(TM) Torvane";

// What fills a drawing list with a map: makeDungeon, or a stand-in in tests.
// When `features` is not null it records what each command draws, as
// makeDungeonWithFeatures does; it is null when nobody reads the records.
using Generator = std::function<void(std::int32_t number, const char* mapName, kvDraw& draw,
                                     FeatureList* features)>;

// The generator itself: makeDungeon, or makeDungeonWithFeatures when
// `features` is not null.
void makeDungeonMap(std::int32_t number, const char* mapName, kvDraw& draw, FeatureList* features);

// What a copy of a map leaves out. The game master's copy leaves out nothing
// and is the map of the number, stroke for stroke; a players' copy leaves out
// the room numbers, the grid dots or both, and keeps every other stroke.
struct LeaveOut {
    bool roomNumbers = false;
    bool gridDots = false;
    bool nothing() const { return !roomNumbers && !gridDots; }
    friend bool operator==(const LeaveOut&, const LeaveOut&) = default;
};

// A copy of the drawing list without what `leaveOut` names, as the records
// made with it say: the commands of its RoomNumber records, of its GridDots
// record, or both. Every other command is copied as it is, in order, and the
// colour table with it; records that reach past the list are cut at its end.
std::unique_ptr<kvDraw> copyWithout(const kvDraw& draw, const FeatureList& features,
                                    LeaveOut leaveOut);

// Whether a made map's picture is recorded. A bitmap or PNG is rendered
// straight from the drawing list, so recording it for those would be wasted
// work (0.1 to 0.2 ms a map, BM_NumberToPixelsRecorded against
// BM_NumberToPixels).
enum class Record : std::uint8_t { Picture, ListOnly };

// The picture recorded from the drawing list, described by `name`, with
// creatorText as its creator.
std::unique_ptr<platform::Picture> recordPicture(const kvDraw& draw, const std::string& name);

// One made map: its drawing list and the picture recorded from it (with
// Record::ListOnly a picture with its description and creator and no
// operations).
struct MadeMap {
    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<platform::Picture> picture;
};

// Makes the map of `number` into a fresh drawing list with `generate` (with
// its records when something is left out), leaves out what `leaveOut`
// names, and records it into a new picture described by `name`, with
// creatorText as its creator.
MadeMap makeMap(std::int32_t number, const std::string& name, const Generator& generate,
                LeaveOut leaveOut = {}, Record record = Record::Picture);
// The same with makeDungeon.
MadeMap makeMap(std::int32_t number, const std::string& name, LeaveOut leaveOut = {},
                Record record = Record::Picture);

}  // namespace torvane::exporting
