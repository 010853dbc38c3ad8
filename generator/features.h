// The features of a map as the generator draws them: for every room floor and
// outline, door, doorway, opening, pillar, passage, corridor, erasure, room
// number, the grid dots and the two sheet texts, what it is, where it lies in
// map units, which room or block it belongs to, and which commands of the
// drawing list it drew. Whatever needs to know what a stroke means (the map
// model, the players' copy) reads these records, not the strokes' shapes.
//
// The list is kept beside the drawing list, never inside it: the drawing list
// and its dump are the same with or without it. A list holds its records in
// one flat array made once, so recording makes no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace torvane {

enum class FeatureKind : std::uint8_t {
    Background,       // the sheet's silver box, in sheet units (x1, y1 to x2, y2)
    RoomFloor,        // a room's white box: the room's bounds
    RoomWalls,        // a room's outline, its four walls: the room's bounds
    Door,             // a door with jambs in a wall; `closed` when its leaf is drawn
    DoorLeaf,         // a gap with a closed leaf in a wall, without jambs
    WallStroke,       // black wall restored beside a door in a shared wall
    Opening,          // a wide opening in a shared wall, its jambs included
    PillaredOpening,  // a wide opening in a shared wall that pillars stand in
    Pillar,           // one pillar, a black square at (x1, y1)
    Passage,          // a short passage between two blocks' rooms, its side walls included
    Corridor,         // a corridor stroke from cell centre to cell centre
    CorridorErased,   // a stretch of corridor covered with the background
    RoomErased,       // a room covered with the background: the room's bounds
    RoomNumber,       // a room's number, `number`, at its corner
    GridDots,         // the dotted cell grid over the whole map
    CreditLine,       // the credit line at the sheet's top
    MapName,          // the map's name at the sheet's foot
};

// One record. Coordinates are map units (sheet units for the background): a
// box from (x1, y1) to (x2, y2) with x1 <= x2 and y1 <= y2, or a segment
// along a wall or corridor from its lower to its higher end. The gap of a
// door, doorway or opening is the stretch of wall it leaves open; a passage's
// segment runs along its middle from the one block's wall to the other's.
struct Feature {
    FeatureKind kind = FeatureKind::Background;
    bool closed = false;           // a Door with its leaf drawn
    std::int16_t room = -1;        // the room it belongs to, by creation order (0 first), or -1
    std::int16_t other = -1;       // the second room of a shared wall, or -1
    std::int8_t blockColumn = -1;  // the block it belongs to, or -1
    std::int8_t blockRow = -1;
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;
    std::int16_t number = 0;     // a RoomNumber's number
    std::uint16_t first = 0;     // its first command in the drawing list
    std::uint16_t commands = 0;  // how many commands it drew, from `first` on

    bool vertical() const { return x1 == x2 && y1 != y2; }
};

// Whom a feature belongs to: rooms by creation order (0 first) and a block,
// each -1 when none.
struct FeatureOwner {
    std::int16_t room = -1;
    std::int16_t other = -1;
    std::int8_t blockColumn = -1;
    std::int8_t blockRow = -1;
};

class FeatureList {
  public:
    // More than any map records: 40 rooms with four records each, under 200
    // for shared walls, doors and joins, and at most 656 walks (164 junction
    // cells, four walks each) of two records. Maps 1 to 200000 record 328 at
    // most.
    static constexpr std::size_t capacity = 2048;

    std::size_t size() const { return count_; }
    const Feature& operator[](std::size_t i) const { return records_[i]; }
    const Feature* begin() const { return records_.data(); }
    const Feature* end() const { return records_.data() + count_; }
    void clear() { count_ = 0; }

    // Throws std::length_error when the list is full.
    void add(const Feature& feature) {
        if (count_ == capacity) {
            throw std::length_error("FeatureList::add: the list holds " + std::to_string(capacity) +
                                    " records already");
        }
        records_[count_++] = feature;
    }

  private:
    std::array<Feature, capacity> records_;
    std::size_t count_ = 0;
};

}  // namespace torvane
