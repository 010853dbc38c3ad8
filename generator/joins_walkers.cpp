#include "generator/joins_walkers.h"

#include <algorithm>
#include <cstddef>

#include "generator/fast_paths.h"
#include "generator/map_helpers.h"

namespace torvane {

namespace {

// A block as the owner of what is drawn for it: the block its rooms lie in
// (the empty owner while nothing is recorded, as ownerOf).
FeatureOwner blockOwner(const Generation& gen, const BlockRooms& block) {
    if (gen.features == nullptr) {
        return {};
    }
    return FeatureOwner{-1, -1, static_cast<std::int8_t>(block.box.minX / blockSize),
                        static_cast<std::int8_t>(block.box.minY / blockSize)};
}
FeatureOwner cellOwner(const Generation& gen, std::int32_t cx, std::int32_t cy) {
    if (gen.features == nullptr) {
        return {};
    }
    return FeatureOwner{-1, -1, static_cast<std::int8_t>(cx / cellsPerBlock),
                        static_cast<std::int8_t>(cy / cellsPerBlock)};
}

// The union of the bounds of the block's rooms for which `faces` holds: the
// rooms whose wall lies on the block box's side that faces the other block.
template <typename Faces>
BlockBox facingRooms(const BlockRooms& block, Faces faces) {
    BlockBox box;
    for (std::int32_t i = 0; i < block.count; ++i) {
        const Room& room = *block.rooms[static_cast<std::size_t>(i)];
        if (faces(room)) {
            box.grow(room);
        }
    }
    return box;
}

// b below a, joinable: a passage where the facing rooms overlap in x, else a
// corridor along the gap from a's facing rooms' right end to b's left end.
bool joinDown(Generation& gen, const BlockRooms& a, const BlockRooms& b) {
    const BlockBox& boxA = a.box;
    const BlockBox& boxB = b.box;
    const BlockBox sa = facingRooms(a, [&](const Room& room) { return room.maxY == boxA.maxY; });
    const BlockBox sb = facingRooms(b, [&](const Room& room) { return room.minY == boxB.minY; });
    if (sa.minX < sb.maxX && sb.minX < sa.maxX) {
        const std::int32_t lo = std::max(sa.minX, sb.minX) + 5;
        const std::int32_t n = (std::min(sa.maxX, sb.maxX) - lo) / 10 + 1;
        const std::int32_t x = lo + 10 * gen.random.scaled(n);
        const std::int32_t first = gen.draw.commandCount;
        drawMapLine(gen, x, boxA.maxY + 3, x, boxB.minY - 3, gen.colWhite, gen.corridorWidth);
        drawMapLine(gen, x - 4, boxA.maxY, x - 4, boxB.minY, gen.colBlack, gen.wallWidth);
        drawMapLine(gen, x + 4, boxA.maxY, x + 4, boxB.minY, gen.colBlack, gen.wallWidth);
        gen.record(FeatureKind::Passage, first, blockOwner(gen, a), x, boxA.maxY, x, boxB.minY);
        // The passage cell between the blocks counts as room floor.
        gen.grid.set(x / 10, (boxA.maxY + boxB.minY) / 20, markRoom);
        return true;
    }
    const std::int32_t xa = sa.maxX - 5;
    const std::int32_t xb = sb.minX + 5;
    drawDoorLeaf(gen, xa - 1, boxA.maxY, xa + 1, boxA.maxY, blockOwner(gen, a));
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, xa, boxA.maxY + 5, xb, boxA.maxY + 5, gen.colWhite, gen.corridorWidth);
    gen.record(FeatureKind::Corridor, first, blockOwner(gen, a), xa, boxA.maxY + 5, xb,
               boxA.maxY + 5);
    gen.grid.line(xa / 10, (boxA.maxY + 3) / 10, xb / 10, (boxA.maxY + 3) / 10, markHorizontal);
    drawDoorLeaf(gen, xb - 1, boxB.minY, xb + 1, boxB.minY, blockOwner(gen, b));
    return true;
}

// b beside a, joinable: the same with the axes exchanged.
bool joinAcross(Generation& gen, const BlockRooms& a, const BlockRooms& b) {
    const BlockBox& boxA = a.box;
    const BlockBox& boxB = b.box;
    const BlockBox sa = facingRooms(a, [&](const Room& room) { return room.maxX == boxA.maxX; });
    const BlockBox sb = facingRooms(b, [&](const Room& room) { return room.minX == boxB.minX; });
    if (sb.minY < sa.maxY && sa.minY < sb.maxY) {
        const std::int32_t lo = std::max(sa.minY, sb.minY) + 5;
        const std::int32_t n = (std::min(sa.maxY, sb.maxY) - lo) / 10 + 1;
        const std::int32_t y = lo + 10 * gen.random.scaled(n);
        const std::int32_t first = gen.draw.commandCount;
        drawMapLine(gen, boxA.maxX + 3, y, boxB.minX - 3, y, gen.colWhite, gen.corridorWidth);
        drawMapLine(gen, boxA.maxX, y - 4, boxB.minX, y - 4, gen.colBlack, gen.wallWidth);
        drawMapLine(gen, boxA.maxX, y + 4, boxB.minX, y + 4, gen.colBlack, gen.wallWidth);
        gen.record(FeatureKind::Passage, first, blockOwner(gen, a), boxA.maxX, y, boxB.minX, y);
        gen.grid.set((boxA.maxX + boxB.minX) / 20, y / 10, markRoom);
        return true;
    }
    const std::int32_t ya = sa.maxY - 5;
    const std::int32_t yb = sb.minY + 5;
    drawDoorLeaf(gen, boxA.maxX, ya - 1, boxA.maxX, ya + 1, blockOwner(gen, a));
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, boxA.maxX + 5, ya, boxA.maxX + 5, yb, gen.colWhite, gen.corridorWidth);
    gen.record(FeatureKind::Corridor, first, blockOwner(gen, a), boxA.maxX + 5, ya, boxA.maxX + 5,
               yb);
    gen.grid.line((boxA.maxX + 3) / 10, ya / 10, (boxA.maxX + 3) / 10, yb / 10, markVertical);
    drawDoorLeaf(gen, boxB.minX, yb - 1, boxB.minX, yb + 1, blockOwner(gen, b));
    return true;
}

}  // namespace

bool joinBlocks(Generation& gen, const BlockRooms& a, const BlockRooms& b) {
    if (!blocksJoinable(a, b)) {
        return false;
    }
    if (b.box.minY >= a.box.maxY) {
        return joinDown(gen, a, b);
    }
    return joinAcross(gen, a, b);
}

void cutCorridor(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, std::int32_t mark) {
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, x1, y1, x2, y2, gen.colWhite, gen.corridorWidth);
    gen.record(FeatureKind::Corridor, first, {}, x1, y1, x2, y2);
    if (x1 == x2) {
        gen.grid.line(x1 / 10, y1 / 10 + 1, x2 / 10, y2 / 10 - 1, mark);
    } else {
        gen.grid.line(x1 / 10 + 1, y1 / 10, x2 / 10 - 1, y2 / 10, mark);
    }
}

namespace {

// walk, for one direction known when compiled: the choices between the axes
// and the step's sign are made then, not by branches that follow the order of
// a cell's four walks.
template <Direction direction>
void walkToward(Generation& gen, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    IntArray& grid = gen.grid;
    constexpr bool across = direction == Direction::left || direction == Direction::right;
    constexpr std::int32_t step =
        direction == Direction::left || direction == Direction::up ? -1 : 1;
    // The walk runs along x (across) or y; `start` and `n` are cells on that axis.
    const std::int32_t start = across ? cx : cy;
    const std::int32_t last = (across ? grid.width : grid.height) - 1;
    const auto cellAt = [&](std::int32_t n) { return across ? grid.get(n, cy) : grid.get(cx, n); };
    std::int32_t n = start + step;
    if (fastPaths && grid.contains(cx, cy) && grid.contains(across ? n : cx, across ? cy : n)) {
        // From a cell on the grid to a first neighbour on it (every walk of a
        // map): the cells by pointer, since the walk stops at the grid's edge
        // and so never leaves it.
        const std::int32_t* cell = grid.cellPointer(across ? n : cx, across ? cy : n);
        const std::ptrdiff_t stride = across ? step : std::ptrdiff_t{step} * grid.width;
        while (*cell == markEmpty) {
            if (step < 0 ? n < 1 : n >= last) {
                return;  // empty up to the grid's edge
            }
            n += step;
            cell += stride;
        }
        // What cutCorridor and the rest below do, with the cells known: the
        // stroke and its record, then the marks straight into the cells
        // (cutCorridor's cells strictly between the two, or both cells when
        // they are neighbours, as its reversed range gives).
        const std::int32_t lo = step < 0 ? n : start;
        const std::int32_t hi = step < 0 ? start : n;
        const std::int32_t from = 10 * lo + 5;
        const std::int32_t to = 10 * hi + 5;
        const std::int32_t first = gen.draw.commandCount;
        const std::int32_t mark = across ? markHorizontal : markVertical;
        if constexpr (across) {
            drawMapLine(gen, from, 10 * cy + 5, to, 10 * cy + 5, gen.colWhite, gen.corridorWidth);
            gen.record(FeatureKind::Corridor, first, {}, from, 10 * cy + 5, to, 10 * cy + 5);
        } else {
            drawMapLine(gen, 10 * cx + 5, from, 10 * cx + 5, to, gen.colWhite, gen.corridorWidth);
            gen.record(FeatureKind::Corridor, first, {}, 10 * cx + 5, from, 10 * cx + 5, to);
        }
        const std::int32_t apart = hi - lo >= 2 ? 1 : 0;
        const std::ptrdiff_t along = across ? 1 : grid.width;
        std::int32_t* marked = grid.cellPointer(across ? lo + apart : cx, across ? cy : lo + apart);
        for (std::int32_t k = lo + apart; k <= hi - apart; ++k, marked += along) {
            *marked = mark;
        }
        const bool closed = gen.random.fractionBelow(0.8);
        const std::int32_t stopX = across ? n : cx;
        const std::int32_t stopY = across ? cy : n;
        const std::int32_t door = step < 0 ? 10 * n + 10 : 10 * n;
        if constexpr (across) {
            drawDoorV(gen, door, 10 * cy + 5, closed, cellOwner(gen, stopX, stopY));
        } else {
            drawDoorH(gen, 10 * cx + 5, door, closed, cellOwner(gen, stopX, stopY));
        }
        // The stop cell as the marks left it; on the grid, so in a block.
        if (*cell == markRoom) {
            ++links[Block{stopX / cellsPerBlock, stopY / cellsPerBlock}];
        }
        return;
    } else {
        while (cellAt(n) == markEmpty) {
            if (step < 0 ? n < 1 : n >= last) {
                return;  // empty up to the grid's edge
            }
            n += step;
        }
    }
    // The corridor runs between the two cell centres, the upper or left first;
    // the door sits on the stop cell's edge that faces the walk.
    const std::int32_t from = 10 * std::min(start, n) + 5;
    const std::int32_t to = 10 * std::max(start, n) + 5;
    const std::int32_t door = step < 0 ? 10 * n + 10 : 10 * n;
    if constexpr (across) {
        cutCorridor(gen, from, 10 * cy + 5, to, 10 * cy + 5, markHorizontal);
    } else {
        cutCorridor(gen, 10 * cx + 5, from, 10 * cx + 5, to, markVertical);
    }
    const bool closed = gen.random.fractionBelow(0.8);
    const std::int32_t stopX = across ? n : cx;
    const std::int32_t stopY = across ? cy : n;
    if constexpr (across) {
        drawDoorV(gen, door, 10 * cy + 5, closed, cellOwner(gen, stopX, stopY));
    } else {
        drawDoorH(gen, 10 * cx + 5, door, closed, cellOwner(gen, stopX, stopY));
    }
    if (grid.get(stopX, stopY) == markRoom) {
        ++links.at(Block{stopX / cellsPerBlock, stopY / cellsPerBlock});
    }
}

}  // namespace

void walk(Generation& gen, std::int32_t cx, std::int32_t cy, Direction direction,
          BlockCounts& links) {
    switch (direction) {
        case Direction::left:
            walkToward<Direction::left>(gen, cx, cy, links);
            break;
        case Direction::right:
            walkToward<Direction::right>(gen, cx, cy, links);
            break;
        case Direction::up:
            walkToward<Direction::up>(gen, cx, cy, links);
            break;
        case Direction::down:
            walkToward<Direction::down>(gen, cx, cy, links);
            break;
    }
}

void walkFromCell(Generation& gen, std::int32_t cx, std::int32_t cy, BlockCounts& links) {
    const IntArray& grid = gen.grid;
    if (grid.get(cx - 1, cy) != markHorizontal) {
        walkToward<Direction::left>(gen, cx, cy, links);
    }
    if (grid.get(cx + 1, cy) != markHorizontal) {
        walkToward<Direction::right>(gen, cx, cy, links);
    }
    if (grid.get(cx, cy + 1) != markVertical) {
        walkToward<Direction::down>(gen, cx, cy, links);
    }
    if (grid.get(cx, cy - 1) != markVertical) {
        walkToward<Direction::up>(gen, cx, cy, links);
    }
}

void walkFromPath(Generation& gen, const Path& path, BlockCounts& links) {
    for (std::int32_t i = 0; i < path.count; ++i) {
        walkFromCell(gen, path.points[i].x, path.points[i].y, links);
    }
}

}  // namespace torvane
