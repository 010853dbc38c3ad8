// The operations that connect rooms directly through their walls: a shared
// wall's test and opening between rooms of neighbouring blocks, doors between
// the rooms of one block, and a door onto a corridor beside a room. They draw
// into the generation's list and take their random draws from its source; the
// number and order of draws and strokes is part of what a map is.
#pragma once

#include "generator/generation.h"
#include "generator/path.h"

namespace torvane {

// Whether the closed bounds of the two rooms meet at all: the first test of
// roomsAdjoin and openSharedWall, neither of which does anything for rooms
// whose bounds do not meet.
inline bool roomBoundsMeet(const Path& a, const Path& b) {
    // Each comparison made, so that the test needs no branch.
    return !((a.minX > b.maxX) | (a.maxY < b.minY) | (a.minY > b.maxY) | (a.maxX < b.minX));
}

// True when a's right wall lies on b's left wall, or a's bottom wall on b's top
// wall, with at least 4 units in common. One-sided: a is the room of the left
// or upper block.
bool roomsAdjoin(const Room& a, const Room& b);

// Opens the wall that a (left or upper) shares with b: a closed door for a
// common length up to 10 (one random draw between 11 and 20 places it), a wide
// opening with jambs up to 30, an opening with three pillars beyond. True when
// it drew, false when the rooms share no wall stretch of positive length.
bool openSharedWall(Generation& gen, const Room& a, const Room& b);

// A door leaf in the room's wall that faces its neighbour in the same block,
// the neighbour being the next (step +1) or previous (step -1) corner. Nothing
// when the room fills its block in that direction (or step is neither); else
// one draw, scaled(2), picks the 10-unit stretch.
void doorToNeighbour(Generation& gen, const Room& room, std::int32_t step);
// doorToNeighbour's two halves: whether it draws a door (a corner 0 to 3, a
// step of -1 or 1, and a room that does not fill its block toward the
// neighbour), and the draw and the door, for a room where it does.
bool doorToNeighbourNeeded(const Room& room, std::int32_t step);
void drawDoorToNeighbour(Generation& gen, const Room& room, std::int32_t step);

// A closed door onto a vertical corridor left of the room's lower end, or else
// onto a horizontal corridor above its right end, as the generation's grid
// shows them. True when it drew one.
bool doorToCorridor(Generation& gen, const Room& room);

}  // namespace torvane
