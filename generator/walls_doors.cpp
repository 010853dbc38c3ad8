#include "generator/walls_doors.h"

#include <algorithm>

#include "generator/map_helpers.h"

namespace torvane {

namespace {

// Whether the closed bounds of the two rooms meet at all.
bool boundsMeet(const Room& a, const Room& b) {
    return !(a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY || a.maxX < b.minX);
}

// A shared wall: vertical at `at` (x) or horizontal at `at` (y), from lo to hi
// along it.
struct Wall {
    bool vertical;
    std::int32_t at;
    std::int32_t lo;
    std::int32_t hi;

    // A stroke from position s to position e along the wall.
    void stroke(std::int32_t s, std::int32_t e, std::int32_t colour, std::int32_t penWidth) const {
        if (vertical) {
            drawMapLine(at, s, at, e, colour, penWidth);
        } else {
            drawMapLine(s, at, e, at, colour, penWidth);
        }
    }
    // A closed door centred on position t.
    void door(std::int32_t t) const {
        if (vertical) {
            drawDoorV(at, t, 1);
        } else {
            drawDoorH(t, at, 1);
        }
    }
};

}  // namespace

bool roomsAdjoin(const Room& a, const Room& b) {
    if (!boundsMeet(a, b)) {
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

std::int32_t openSharedWall(const Room& a, const Room& b) {
    if (!boundsMeet(a, b)) {
        return 0;
    }
    Wall wall{};
    if (a.maxX == b.minX) {
        wall = Wall{true, a.maxX, std::max(a.minY, b.minY), std::min(a.maxY, b.maxY)};
    } else if (a.maxY == b.minY) {
        wall = Wall{false, a.maxY, std::max(a.minX, b.minX), std::min(a.maxX, b.maxX)};
    } else {
        return 0;
    }
    const std::int32_t lo = wall.lo;
    const std::int32_t hi = wall.hi;
    if (lo >= hi) {
        return 0;
    }
    const std::int32_t length = hi - lo;
    if (length <= 10) {
        wall.door((lo + hi) / 2);
    } else if (length <= 20) {
        // The door goes to one end of the stretch; the wall stroke restores the
        // stretch's corner (or, on a vertical wall, the whole stretch).
        if (curRandom->fraction() > 0.5) {
            wall.stroke(lo, lo, colBlack, wallWidth);
            wall.door(lo + 5);
        } else {
            wall.stroke(lo, wall.vertical ? hi : lo, colBlack, wallWidth);
            wall.door(hi - 5);
        }
    } else if (length <= 30) {
        wall.stroke(lo + 2, hi - 2, colWhite, openingWidth);
        wall.stroke(lo, lo + 1, colBlack, wallWidth);
        wall.stroke(hi, hi - 1, colBlack, wallWidth);
    } else {
        wall.stroke(lo + 2, hi - 2, colWhite, openingWidth);
        for (const std::int32_t pillar : {lo + 10, lo + 20, lo + 30}) {
            wall.stroke(pillar, pillar, colBlack, wallWidth);
        }
    }
    return 1;
}

void doorToNeighbour(const Room& room, std::int32_t step) {
    const std::int32_t o = room.orientation;
    if (o < 0 || o > 3 || (step != -1 && step != 1)) {
        return;
    }
    const std::int32_t k = (o + step + 4) % 4;
    const bool fullHeight = room.maxY - room.minY == 40;
    const bool fullWidth = room.maxX - room.minX == 40;
    // The wall facing corner k, and whether the room fills the block toward it.
    enum class Side { top, bottom, left, right };
    Side side = Side::top;
    switch (o * 4 + k) {
        case 0 * 4 + 1:
        case 3 * 4 + 2:
            side = Side::bottom;
            break;
        case 0 * 4 + 3:
        case 1 * 4 + 2:
            side = Side::right;
            break;
        case 1 * 4 + 0:
        case 2 * 4 + 3:
            side = Side::top;
            break;
        case 2 * 4 + 1:
        case 3 * 4 + 0:
            side = Side::left;
            break;
        default:
            return;
    }
    const bool horizontalWall = side == Side::top || side == Side::bottom;
    if (horizontalWall ? fullHeight : fullWidth) {
        return;
    }
    const std::int32_t r = curRandom->scaled(2);
    // The segment starts 3 + 10r units from the room's corner on the block's
    // border, so both rooms of a pair measure from the same border.
    const std::int32_t near = 3 + 10 * r;
    const std::int32_t far = 7 + 10 * r;
    const std::int32_t wallY = side == Side::bottom ? room.maxY : room.minY;
    const std::int32_t wallX = side == Side::right ? room.maxX : room.minX;
    switch (o) {
        case 0:  // measured from the top left
            if (horizontalWall) {
                drawDoorLeaf(room.minX + near, wallY, room.minX + far, wallY);
            } else {
                drawDoorLeaf(wallX, room.minY + near, wallX, room.minY + far);
            }
            break;
        case 1:  // from the bottom left: along x from minX, along y from maxY
            if (horizontalWall) {
                drawDoorLeaf(room.minX + near, wallY, room.minX + far, wallY);
            } else {
                drawDoorLeaf(wallX, room.maxY - near, wallX, room.maxY - far);
            }
            break;
        case 2:  // from the bottom right
            if (horizontalWall) {
                drawDoorLeaf(room.maxX - near, wallY, room.maxX - far, wallY);
            } else {
                drawDoorLeaf(wallX, room.maxY - near, wallX, room.maxY - far);
            }
            break;
        default:  // 3, from the top right
            if (horizontalWall) {
                drawDoorLeaf(room.maxX - near, wallY, room.maxX - far, wallY);
            } else {
                drawDoorLeaf(wallX, room.minY + near, wallX, room.minY + far);
            }
            break;
    }
}

std::int32_t doorToCorridor(const Room& room, const IntArray& grid) {
    // Left of the room, in the row just below its last row.
    if (room.minX > 10 && grid.get(room.minX / 10 - 1, room.maxY / 10) == markVertical) {
        drawDoorV(room.minX, room.maxY - 5, 1);
        return 1;
    }
    // Above the room's last column.
    if (room.minY > 10 && grid.get(room.maxX / 10 - 1, room.minY / 10 - 1) == markHorizontal) {
        drawDoorH(room.maxX - 5, room.minY, 1);
        return 1;
    }
    return 0;
}

}  // namespace torvane
