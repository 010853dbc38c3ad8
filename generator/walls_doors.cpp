#include "generator/walls_doors.h"

#include <algorithm>

#include "generator/map_helpers.h"

namespace torvane {

namespace {

// A shared wall: vertical at `at` (x) or horizontal at `at` (y), from lo to hi
// along it.
struct Wall {
    bool vertical;
    std::int32_t at;
    std::int32_t lo;
    std::int32_t hi;

    // A stroke from position s to position e along the wall.
    void stroke(Generation& gen, std::int32_t s, std::int32_t e, std::int32_t colour,
                std::int32_t penWidth) const {
        if (vertical) {
            drawMapLine(gen, at, s, at, e, colour, penWidth);
        } else {
            drawMapLine(gen, s, at, e, at, colour, penWidth);
        }
    }
    // A closed door centred on position t.
    void door(Generation& gen, std::int32_t t, FeatureOwner owner) const {
        if (vertical) {
            drawDoorV(gen, at, t, true, owner);
        } else {
            drawDoorH(gen, t, at, true, owner);
        }
    }
    // Records the feature drawn since `first` over the stretch s to e.
    void record(Generation& gen, FeatureKind kind, std::int32_t first, FeatureOwner owner,
                std::int32_t s, std::int32_t e) const {
        if (vertical) {
            gen.record(kind, first, owner, at, s, at, e);
        } else {
            gen.record(kind, first, owner, s, at, e, at);
        }
    }
};

}  // namespace

bool roomsAdjoin(const Room& a, const Room& b) {
    if (!roomBoundsMeet(a, b)) {
        return false;
    }
    if (a.maxX == b.minX) {
        return std::min(a.maxY, b.maxY) - 2 >= std::max(a.minY, b.minY) + 2;
    }
    if (a.maxY == b.minY) {
        return std::min(a.maxX, b.maxX) - 2 >= std::max(a.minX, b.minX) + 2;
    }
    return false;
}

bool openSharedWall(Generation& gen, const Room& a, const Room& b) {
    if (!roomBoundsMeet(a, b)) {
        return false;
    }
    Wall wall{};
    if (a.maxX == b.minX) {
        wall = Wall{true, a.maxX, std::max(a.minY, b.minY), std::min(a.maxY, b.maxY)};
    } else if (a.maxY == b.minY) {
        wall = Wall{false, a.maxY, std::max(a.minX, b.minX), std::min(a.maxX, b.maxX)};
    } else {
        return false;
    }
    const std::int32_t lo = wall.lo;
    const std::int32_t hi = wall.hi;
    if (lo >= hi) {
        return false;
    }
    const std::int32_t length = hi - lo;
    const FeatureOwner owner = ownerOf(gen, a, b);
    if (length <= 10) {
        wall.door(gen, (lo + hi) / 2, owner);
    } else if (length <= 20) {
        // The door goes to one end of the stretch; the wall stroke restores the
        // stretch's corner (or, on a vertical wall, the whole stretch).
        const std::int32_t first = gen.draw.commandCount;
        if (gen.random.fractionAbove(0.5)) {
            wall.stroke(gen, lo, lo, gen.colBlack, gen.wallWidth);
            wall.record(gen, FeatureKind::WallStroke, first, owner, lo, lo);
            wall.door(gen, lo + 5, owner);
        } else {
            const std::int32_t e = wall.vertical ? hi : lo;
            wall.stroke(gen, lo, e, gen.colBlack, gen.wallWidth);
            wall.record(gen, FeatureKind::WallStroke, first, owner, lo, e);
            wall.door(gen, hi - 5, owner);
        }
    } else if (length <= 30) {
        const std::int32_t first = gen.draw.commandCount;
        wall.stroke(gen, lo + 2, hi - 2, gen.colWhite, gen.openingWidth);
        wall.stroke(gen, lo, lo + 1, gen.colBlack, gen.wallWidth);
        wall.stroke(gen, hi, hi - 1, gen.colBlack, gen.wallWidth);
        wall.record(gen, FeatureKind::Opening, first, owner, lo + 2, hi - 2);
    } else {
        const std::int32_t first = gen.draw.commandCount;
        wall.stroke(gen, lo + 2, hi - 2, gen.colWhite, gen.openingWidth);
        wall.record(gen, FeatureKind::PillaredOpening, first, owner, lo + 2, hi - 2);
        for (const std::int32_t pillar : {lo + 10, lo + 20, lo + 30}) {
            const std::int32_t at = gen.draw.commandCount;
            wall.stroke(gen, pillar, pillar, gen.colBlack, gen.wallWidth);
            wall.record(gen, FeatureKind::Pillar, at, owner, pillar, pillar);
        }
    }
    return true;
}

namespace {

// The corners of a block, numbered as a room's orientation: 0 top left, 1
// bottom left, 2 bottom right, 3 top right.
constexpr bool cornerIsLeft(std::int32_t corner) {
    return (corner == 0) | (corner == 1);
}
constexpr bool cornerIsTop(std::int32_t corner) {
    return (corner == 0) | (corner == 3);
}

}  // namespace

bool doorToNeighbourNeeded(const Room& room, std::int32_t step) {
    const std::int32_t o = room.orientation;
    // The neighbour sits in the next or previous corner, k, beside or above or
    // below the room's own corner: the door goes in the wall that faces it,
    // unless the room fills its block toward the neighbour. Combined without
    // a branch, since the outcome follows the random layout.
    const std::int32_t k = (o + step + 4) & 3;
    const bool horizontalWall = cornerIsLeft(o) == cornerIsLeft(k);
    const bool fillsDown = room.maxY - room.minY == 40;
    const bool fillsAcross = room.maxX - room.minX == 40;
    const bool valid = (o >= 0) & (o <= 3) & ((step == -1) | (step == 1));
    return valid & !((horizontalWall & fillsDown) | (!horizontalWall & fillsAcross));
}

void drawDoorToNeighbour(Generation& gen, const Room& room, std::int32_t step) {
    const std::int32_t o = room.orientation;
    const std::int32_t k = (o + step + 4) & 3;
    const bool horizontalWall = cornerIsLeft(o) == cornerIsLeft(k);
    const std::int32_t r = gen.random.scaled(2);
    // The segment starts 3 + 10r units from the room's own corner, which lies on
    // the block's border, so both rooms of a pair measure from the same border.
    const std::int32_t near = 3 + 10 * r;
    const std::int32_t far = 7 + 10 * r;
    // In a horizontal wall the segment runs along x from the corner's side,
    // in a vertical one along y; the wall is the room's side toward the
    // neighbour. Chosen by selects: the corners follow the random layout.
    const bool left = cornerIsLeft(o);
    const bool top = cornerIsTop(o);
    const std::int32_t fromX = pickOf(left, room.minX, room.maxX);
    const std::int32_t fromY = pickOf(top, room.minY, room.maxY);
    const std::int32_t alongX = pickOf(left, 1, -1);
    const std::int32_t alongY = pickOf(top, 1, -1);
    const std::int32_t wallY = pickOf(top, room.maxY, room.minY);
    const std::int32_t wallX = pickOf(left, room.maxX, room.minX);
    const std::int32_t x1 = pickOf(horizontalWall, fromX + alongX * near, wallX);
    const std::int32_t x2 = pickOf(horizontalWall, fromX + alongX * far, wallX);
    const std::int32_t y1 = pickOf(horizontalWall, wallY, fromY + alongY * near);
    const std::int32_t y2 = pickOf(horizontalWall, wallY, fromY + alongY * far);
    drawDoorLeaf(gen, x1, y1, x2, y2, ownerOf(gen, room));
}

void doorToNeighbour(Generation& gen, const Room& room, std::int32_t step) {
    if (doorToNeighbourNeeded(room, step)) {
        drawDoorToNeighbour(gen, room, step);
    }
}

bool doorToCorridor(Generation& gen, const Room& room) {
    const IntArray& grid = gen.grid;
    // Left of the room, in the row just below its last row.
    if (room.minX > 10 && grid.get(room.minX / 10 - 1, room.maxY / 10) == markVertical) {
        drawDoorV(gen, room.minX, room.maxY - 5, true, ownerOf(gen, room));
        return true;
    }
    // Above the room's last column.
    if (room.minY > 10 && grid.get(room.maxX / 10 - 1, room.minY / 10 - 1) == markHorizontal) {
        drawDoorH(gen, room.maxX - 5, room.minY, true, ownerOf(gen, room));
        return true;
    }
    return false;
}

}  // namespace torvane
