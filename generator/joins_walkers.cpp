#include "generator/joins_walkers.h"

#include <algorithm>

#include "generator/map_helpers.h"

namespace torvane {

namespace {

// The union of the bounds of the block's rooms for which `faces` holds: the
// rooms whose wall lies on the block box's side that faces the other block.
template <typename Faces>
BlockBox facingRooms(const BlockRoomList& rooms, std::int32_t count, Faces faces) {
    BlockBox box;
    for (std::int32_t i = 0; i < count; ++i) {
        const Room& room = *rooms[static_cast<std::size_t>(i)];
        if (faces(room)) {
            box.grow(room);
        }
    }
    return box;
}

// B below A: a passage where the facing rooms overlap in x, else a corridor
// along the gap from A's facing rooms' right end to B's left end.
std::int32_t joinDown(const BlockRoomList& roomsA, std::int32_t countA, const BlockBox& boxA,
                      const BlockRoomList& roomsB, std::int32_t countB, const BlockBox& boxB) {
    const std::int32_t gap = boxB.minY - boxA.maxY;
    if (gap == 0 || gap > 10) {
        return 0;
    }
    const BlockBox sa =
        facingRooms(roomsA, countA, [&](const Room& room) { return room.maxY == boxA.maxY; });
    const BlockBox sb =
        facingRooms(roomsB, countB, [&](const Room& room) { return room.minY == boxB.minY; });
    if (sa.minX < sb.maxX && sb.minX < sa.maxX) {
        const std::int32_t lo = std::max(sa.minX, sb.minX) + 5;
        const std::int32_t n = (std::min(sa.maxX, sb.maxX) - lo) / 10 + 1;
        const std::int32_t x = lo + 10 * curRandom->scaled(n);
        drawMapLine(x, boxA.maxY + 3, x, boxB.minY - 3, colWhite, corridorWidth);
        drawMapLine(x - 4, boxA.maxY, x - 4, boxB.minY, colBlack, wallWidth);
        drawMapLine(x + 4, boxA.maxY, x + 4, boxB.minY, colBlack, wallWidth);
        // The passage cell between the blocks counts as room floor.
        curGrid->set(x / 10, (boxA.maxY + boxB.minY) / 20, markRoom);
        return 1;
    }
    const std::int32_t xa = sa.maxX - 5;
    const std::int32_t xb = sb.minX + 5;
    drawDoorLeaf(xa - 1, boxA.maxY, xa + 1, boxA.maxY);
    drawMapLine(xa, boxA.maxY + 5, xb, boxA.maxY + 5, colWhite, corridorWidth);
    curGrid->line(xa / 10, (boxA.maxY + 3) / 10, xb / 10, (boxA.maxY + 3) / 10, markHorizontal);
    drawDoorLeaf(xb - 1, boxB.minY, xb + 1, boxB.minY);
    return 1;
}

// B beside A: the same with the axes exchanged.
std::int32_t joinAcross(const BlockRoomList& roomsA, std::int32_t countA, const BlockBox& boxA,
                        const BlockRoomList& roomsB, std::int32_t countB, const BlockBox& boxB) {
    const std::int32_t gap = boxB.minX - boxA.maxX;
    if (gap == 0 || gap > 10) {
        return 0;
    }
    const BlockBox sa =
        facingRooms(roomsA, countA, [&](const Room& room) { return room.maxX == boxA.maxX; });
    const BlockBox sb =
        facingRooms(roomsB, countB, [&](const Room& room) { return room.minX == boxB.minX; });
    if (sb.minY < sa.maxY && sa.minY < sb.maxY) {
        const std::int32_t lo = std::max(sa.minY, sb.minY) + 5;
        const std::int32_t n = (std::min(sa.maxY, sb.maxY) - lo) / 10 + 1;
        const std::int32_t y = lo + 10 * curRandom->scaled(n);
        drawMapLine(boxA.maxX + 3, y, boxB.minX - 3, y, colWhite, corridorWidth);
        drawMapLine(boxA.maxX, y - 4, boxB.minX, y - 4, colBlack, wallWidth);
        drawMapLine(boxA.maxX, y + 4, boxB.minX, y + 4, colBlack, wallWidth);
        curGrid->set((boxA.maxX + boxB.minX) / 20, y / 10, markRoom);
        return 1;
    }
    const std::int32_t ya = sa.maxY - 5;
    const std::int32_t yb = sb.minY + 5;
    drawDoorLeaf(boxA.maxX, ya - 1, boxA.maxX, ya + 1);
    drawMapLine(boxA.maxX + 5, ya, boxA.maxX + 5, yb, colWhite, corridorWidth);
    curGrid->line((boxA.maxX + 3) / 10, ya / 10, (boxA.maxX + 3) / 10, yb / 10, markVertical);
    drawDoorLeaf(boxB.minX, yb - 1, boxB.minX, yb + 1);
    return 1;
}

// The end of a walk: the door on the stop cell's edge, closed below 0.8, and a
// link when the stop cell is a room's.
void arrive(const IntArray& grid, std::int32_t doorX, std::int32_t doorY, bool verticalDoor,
            std::int32_t stopX, std::int32_t stopY, BlockCounts& links) {
    const double f = curRandom->fraction();
    if (verticalDoor) {
        drawDoorV(doorX, doorY, f < 0.8 ? 1 : 0);
    } else {
        drawDoorH(doorX, doorY, f < 0.8 ? 1 : 0);
    }
    if (grid.get(stopX, stopY) == markRoom) {
        countBlock(links, stopX / cellsPerBlock, stopY / cellsPerBlock);
    }
}

}  // namespace

std::int32_t joinBlocks(const BlockRoomList& roomsA, std::int32_t countA, const BlockBox& boxA,
                        const BlockRoomList& roomsB, std::int32_t countB, const BlockBox& boxB) {
    if (countA == 0 || countB == 0) {
        return 0;
    }
    if (boxB.minY >= boxA.maxY) {
        return joinDown(roomsA, countA, boxA, roomsB, countB, boxB);
    }
    return joinAcross(roomsA, countA, boxA, roomsB, countB, boxB);
}

void cutCorridor(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t mark) {
    drawMapLine(x1, y1, x2, y2, colWhite, corridorWidth);
    if (x1 == x2) {
        curGrid->line(x1 / 10, y1 / 10 + 1, x2 / 10, y2 / 10 - 1, mark);
    } else {
        curGrid->line(x1 / 10 + 1, y1 / 10, x2 / 10 - 1, y2 / 10, mark);
    }
}

void walkLeft(const IntArray& grid, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    std::int32_t n = cx - 1;
    while (grid.get(n, cy) == markEmpty) {
        if (n < 1) {
            return;
        }
        --n;
    }
    cutCorridor(10 * n + 5, 10 * cy + 5, 10 * cx + 5, 10 * cy + 5, markHorizontal);
    arrive(grid, 10 * n + 10, 10 * cy + 5, true, n, cy, links);
}

void walkRight(const IntArray& grid, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    std::int32_t n = cx + 1;
    while (grid.get(n, cy) == markEmpty) {
        if (n >= grid.width - 1) {
            return;
        }
        ++n;
    }
    cutCorridor(10 * cx + 5, 10 * cy + 5, 10 * n + 5, 10 * cy + 5, markHorizontal);
    arrive(grid, 10 * n, 10 * cy + 5, true, n, cy, links);
}

void walkUp(const IntArray& grid, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    std::int32_t n = cy - 1;
    while (grid.get(cx, n) == markEmpty) {
        if (n < 1) {
            return;
        }
        --n;
    }
    cutCorridor(10 * cx + 5, 10 * n + 5, 10 * cx + 5, 10 * cy + 5, markVertical);
    arrive(grid, 10 * cx + 5, 10 * n + 10, false, cx, n, links);
}

void walkDown(const IntArray& grid, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    std::int32_t n = cy + 1;
    while (grid.get(cx, n) == markEmpty) {
        if (n >= grid.height - 1) {
            return;
        }
        ++n;
    }
    cutCorridor(10 * cx + 5, 10 * cy + 5, 10 * cx + 5, 10 * n + 5, markVertical);
    arrive(grid, 10 * cx + 5, 10 * n, false, cx, n, links);
}

void walkFromCell(const IntArray& grid, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    if (grid.get(cx - 1, cy) != markHorizontal) {
        walkLeft(grid, cx, cy, links);
    }
    if (grid.get(cx + 1, cy) != markHorizontal) {
        walkRight(grid, cx, cy, links);
    }
    if (grid.get(cx, cy + 1) != markVertical) {
        walkDown(grid, cx, cy, links);
    }
    if (grid.get(cx, cy - 1) != markVertical) {
        walkUp(grid, cx, cy, links);
    }
}

void walkFromPath(const IntArray& grid, const Path& path, BlockCounts& links) {
    for (std::int32_t i = 0; i < path.count; ++i) {
        walkFromCell(grid, path.points[i].x, path.points[i].y, links);
    }
}

}  // namespace torvane
