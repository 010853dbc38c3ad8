// The operations that connect rooms across the space between them, on the cell
// grid: joins across the narrow gap between two neighbouring blocks, and the
// corridor walks that run from a cell to whatever they meet first. They draw
// into the generation's list, draw from its random source and mark its grid;
// the number and order of draws, grid writes and strokes is part of what a map
// is.
#pragma once

#include <cstdint>

#include "generator/blocks.h"
#include "generator/generation.h"
#include "generator/path.h"
#include "generator/wrapping.h"

namespace torvane {

// The rooms of one block as the driver keeps them, and their bounds.
struct BlockRooms {
    const BlockRoomList& rooms;
    std::int32_t count;
    const BlockBox& box;
};

// Whether joinBlocks joins the two blocks: both hold rooms, and the gap
// between them is not 0 and at most 10 units: b's rooms' top less a's
// rooms' bottom when b's rooms lie wholly below, else b's left less a's
// right (which may be negative). Worked out without a branch.
inline bool blocksJoinable(const BlockRooms& a, const BlockRooms& b) {
    const bool down = b.box.minY >= a.box.maxY;
    const std::int32_t gap = pickOf(down, b.box.minY - a.box.maxY, b.box.minX - a.box.maxX);
    return (a.count != 0) & (b.count != 0) & (gap != 0) & (gap <= 10);
}

// Joins block a (the left or upper one) to block b across a gap of 1 to 10
// units: a short passage where their facing rooms overlap (one draw picks its
// cell), else a corridor along the gap with a door at each end. The passage
// cell is marked "X", the corridor's cells "-" or "|". True when it joined;
// false, with nothing drawn or drawn from, for an empty block or a gap of 0 or
// over 10.
bool joinBlocks(Generation& gen, const BlockRooms& a, const BlockRooms& b);

// A white corridor between two cell centres on one row or column, the first
// left of or above the second; the cells strictly between them get the mark.
// (Neighbouring end cells make a reversed range, and both get the mark.)
void cutCorridor(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, std::int32_t mark);

enum class Direction { left, right, up, down };

// One corridor from cell (cx, cy) in the direction, over empty cells to the
// first cell that is not empty (the stop cell), with a door on the stop cell's
// edge facing the walk, closed when one fraction() is below 0.8. A stop cell
// that holds "X" after the cut counts a link for its block. A walk that
// reaches the grid's edge over empty cells does nothing and draws nothing.
void walk(Generation& gen, std::int32_t cx, std::int32_t cy, Direction direction,
          BlockCounts& links);

// Walks left, right, down and up from the cell, each unless the neighbour on
// that side already holds that direction's corridor mark (as earlier walks
// left the grid).
void walkFromCell(Generation& gen, std::int32_t cx, std::int32_t cy, BlockCounts& links);
// walkFromCell for each point of the path (cell coordinates), first to last.
void walkFromPath(Generation& gen, const Path& path, BlockCounts& links);

}  // namespace torvane
