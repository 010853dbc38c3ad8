// Doors, openings, pillars and walls: what lies along the grid lines, and the
// few black strokes between them.
#include <algorithm>
#include <tuple>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

// Plain C++ division cuts toward zero and would round negative offsets up; this rounds down on
// both sides of zero, for a positive `b`. floorDiv(-3, 2) is -((3 + 1) / 2) = -2, where -3 / 2 is
// -1.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
// Rounding up is rounding down mirrored at zero: ceilDiv(3, 2) = -floorDiv(-3, 2) = 2.
int ceilDiv(int a, int b) {
    return -floorDiv(-a, b);
}

// The slot is held against both the colours in use and maxColors before the arrays are read, so a
// stroke with a slot out of range matches no colour.
bool slotIs(const kvDraw& draw, int slot, int r, int g, int b) {
    return slot >= 0 && slot < std::min(draw.colorCount, kvDraw::maxColors) &&
           draw.red[slot] == r && draw.green[slot] == g && draw.blue[slot] == b;
}
bool white(const kvDraw& draw, int slot) {
    return slotIs(draw, slot, 255, 255, 255);
}
bool black(const kvDraw& draw, int slot) {
    return slotIs(draw, slot, 0, 0, 0);
}

// A pen line of the list: from the point of the command before to its own.
struct Stroke {
    int x1, y1, x2, y2, width, slot;
};

template <typename Visit>
void forEachLine(const kvDraw& draw, Visit visit) {
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    // Starts at 1 because a line takes its first point from the command before it, whatever that
    // command's code.
    for (int i = 1; i < count; ++i) {
        if (draw.code[i] == codeLine) {
            visit(Stroke{draw.x[i - 1], draw.y[i - 1], draw.x[i], draw.y[i], draw.width[i],
                         draw.color[i]});
        }
    }
}

// The grid line that a sheet coordinate across lies on, if any.
bool gridLineAt(bool vertical, int across, GridLine& line) {
    const int offset = across - (vertical ? sheetX(0) : sheetY(0));
    const int spacing = 2 * cellUnits;
    if (offset < 0 || offset % spacing != 0) {
        return false;
    }
    // Set before the index is checked, so `line` means something only when the result is true.
    line = GridLine{vertical, offset / spacing};
    return line.index < lineCount(vertical);
}

struct Span {
    GridLine line;
    int t0;
    int t1;
};

// The pieces [t0, t1) of a grid line that a stroke along it covers.
Span spanOf(GridLine line, int s0, int s1) {
    // The ends may come in either order. Rounding inward keeps just the pieces covered whole:
    // sheet offsets 3 to 10 give t0 = 2 and t1 = 5. A stroke that covers none yields t1 <= t0,
    // which the caller must test for.
    const int start = line.alongStart();
    const int t0 = std::max(ceilDiv(std::min(s0, s1) - start, 2), 0);
    const int t1 = std::min(floorDiv(std::max(s0, s1) - start, 2), line.length());
    return Span{line, t0, t1};
}

}  // namespace

Segment segmentOn(GridLine line, int t0, int t1) {
    const int at = line.index * cellUnits;
    return line.vertical ? Segment{at, t0, at, t1} : Segment{t0, at, t1, at};
}

// A pillar is a black stroke of no length that still shows on the raster with floor two sheet
// units away on all four sides, which rules out dots touching a wall. The raster is changed: each
// pillar found is painted over with floor, so a lattice meant to see floor there has to be built
// afterwards.
std::vector<Pillar> takePillars(const kvDraw& draw, SheetRaster& raster) {
    std::vector<Pillar> pillars;
    std::vector<std::pair<int, int>> found;
    forEachLine(draw, [&](const Stroke& s) {
        if (!black(draw, s.slot) || s.width < 2 || s.width > 3 || s.x1 != s.x2 || s.y1 != s.y2) {
            return;
        }
        const int x = s.x2;
        const int y = s.y2;
        const bool standsFree =
            raster.at(x, y) == Ink::Black && raster.at(x - 2, y) == Ink::Floor &&
            raster.at(x + 2, y) == Ink::Floor && raster.at(x, y - 2) == Ink::Floor &&
            raster.at(x, y + 2) == Ink::Floor;
        const int mx = floorDiv(x - sheetX(0), 2);
        const int my = floorDiv(y - sheetY(0), 2);
        // The far borders count as inside, because these are points and not cells.
        if (!standsFree || mx < 0 || my < 0 || mx > mapWidth || my > mapHeight) {
            return;
        }
        found.emplace_back(x, y);
        pillars.push_back(Pillar{mx, my});
    });
    // Painting waits until every stroke is tested, so no test depends on which pillars were found
    // before it.
    for (const auto& [x, y] : found) {
        raster.fill(x - 1, y - 1, x + 2, y + 2, Ink::Floor);
    }
    return pillars;
}

// Finds the black strokes that run between grid lines. The drawing list tells where a stroke was
// put, the raster which parts of it still show, so one stroke can give several walls or none.
std::vector<Wall> wallsBetweenLines(const kvDraw& draw, const SheetRaster& raster) {
    std::vector<Wall> walls;
    forEachLine(draw, [&](const Stroke& s) {
        const bool vertical = s.x1 == s.x2;
        // The last test drops both dots, where the two equalities hold, and slanting strokes,
        // where neither does.
        if (!black(draw, s.slot) || s.width < 2 || s.width > 3 ||
            (s.x1 == s.x2) == (s.y1 == s.y2)) {
            return;
        }
        const int across = vertical ? s.x1 : s.y1;
        GridLine unused;
        if (gridLineAt(vertical, across, unused)) {
            return;  // read with its grid line
        }
        const int acrossMap = floorDiv(across - (vertical ? sheetX(0) : sheetY(0)), 2);
        if (acrossMap < 0 || acrossMap > (vertical ? mapWidth : mapHeight)) {
            return;
        }
        const int start = vertical ? sheetY(0) : sheetX(0);
        const int limit = vertical ? mapHeight : mapWidth;
        const int s0 = std::min(vertical ? s.y1 : s.x1, vertical ? s.y2 : s.x2);
        const int s1 = std::max(vertical ? s.y1 : s.x1, vertical ? s.y2 : s.x2);
        auto shows = [&](int along) {
            return (vertical ? raster.at(across, along) : raster.at(along, across)) == Ink::Black;
        };
        for (int p = s0; p <= s1; ++p) {
            if (!shows(p)) {
                continue;
            }
            int q = p;
            while (q + 1 <= s1 && shows(q + 1)) {
                ++q;
            }
            // A black run is cut to whole map units: offsets 5 to 12 give 3 to 6. A run too short
            // to hold one gives t1 <= t0 and no wall.
            const int t0 = std::max(ceilDiv(p - start, 2), 0);
            const int t1 = std::min(floorDiv(q - start, 2), limit);
            if (t1 > t0) {
                walls.push_back(Wall{vertical ? Segment{acrossMap, t0, acrossMap, t1}
                                              : Segment{t0, acrossMap, t1, acrossMap},
                                     WallKind::Drawn});
            }
            // `q` is the last black point of the run, so the loop's own step moves on past it.
            p = q;
        }
    });
    return walls;
}

// Works in two passes, first over the white gap strokes and then over leaves left unmarked. Pieces
// with a nonzero mark count as taken, and each door found marks its own.
std::vector<Door> findDoors(const kvDraw& draw, const EdgeLattice& lattice, FeatureMarks& marks) {
    // The gaps: white strokes of at most 8 sheet units (4 map units) on a grid
    // line; longer white strokes on a line are openings.
    std::vector<Span> gaps;
    forEachLine(draw, [&](const Stroke& s) {
        const bool vertical = s.x1 == s.x2;
        if (!white(draw, s.slot) || s.width > 3 || (s.x1 == s.x2) == (s.y1 == s.y2)) {
            return;
        }
        const int s0 = vertical ? s.y1 : s.x1;
        const int s1 = vertical ? s.y2 : s.x2;
        GridLine line;
        if (std::abs(s1 - s0) > 8 || !gridLineAt(vertical, vertical ? s.x1 : s.y1, line)) {
            return;
        }
        const Span span = spanOf(line, s0, s1);
        if (span.t1 > span.t0) {
            gaps.push_back(span);
        }
    });

    std::vector<Door> doors;
    // Call it after the push: the size is then 1 + the door's index, which leaves 0 to mean that a
    // piece is not taken.
    auto mark = [&](const Span& span) {
        for (int t = span.t0; t < span.t1; ++t) {
            marks(span.line, t) = static_cast<std::int32_t>(doors.size());
        }
    };
    // The grid test comes first because the pieces next to a gap may lie off the line's ends, such
    // as -1 for a gap starting at 0.
    auto isWall = [&](GridLine line, int t) {
        return onGrid(line, t) && lattice.at(line, t).piece == Piece::Wall;
    };
    for (const Span& gap : gaps) {
        int leaves = 0;
        int open = 0;
        bool free = true;
        for (int t = gap.t0; t < gap.t1; ++t) {
            const Piece piece = lattice.at(gap.line, t).piece;
            leaves += piece == Piece::Leaf ? 1 : 0;
            open += piece == Piece::Open ? 1 : 0;
            free = free && marks(gap.line, t) == 0;
        }
        const int n = gap.t1 - gap.t0;
        // In a gap of 4, 3 leaf pieces and 1 open make a closed door; 4 open pieces make a doorway
        // if wall stands at both ends; a single wall or rock piece rules out both.
        const bool closed = leaves > 0 && leaves + open == n;
        const bool doorway = open == n && isWall(gap.line, gap.t0 - 1) && isWall(gap.line, gap.t1);
        // `free` keeps a gap stroked twice, or overlapping an earlier one, from giving a second
        // door.
        if (free && (closed || doorway)) {
            doors.push_back(Door{segmentOn(gap.line, gap.t0, gap.t1), closed});
            mark(gap);
        }
    }
    // A leaf that no gap stroke accounts for is a closed door all the same.
    for (const GridLine line : allGridLines()) {
        for (int t = 0; t < line.length(); ++t) {
            if (lattice.at(line, t).piece != Piece::Leaf || marks(line, t) != 0) {
                continue;
            }
            int end = t;
            while (end < line.length() && lattice.at(line, end).piece == Piece::Leaf &&
                   marks(line, end) == 0) {
                ++end;
            }
            doors.push_back(Door{segmentOn(line, t, end), true});
            mark(Span{line, t, end});
            // `end` is one past the run, and the loop adds 1 again.
            t = end - 1;
        }
    }
    return doors;
}

std::array<RoomWall, 4> wallsOf(const Room& room) {
    const int x0 = room.x;
    const int y0 = room.y;
    const int x1 = room.x + room.width;
    const int y1 = room.y + room.height;
    return {RoomWall{Side::North, GridLine{false, y0 / cellUnits}, x0, x1},
            RoomWall{Side::East, GridLine{true, x1 / cellUnits}, y0, y1},
            RoomWall{Side::South, GridLine{false, y1 / cellUnits}, x0, x1},
            RoomWall{Side::West, GridLine{true, x0 / cellUnits}, y0, y1}};
}

// Run it after the doors are marked, or doorways would be taken for openings; `doorCount` must be
// the length of that door list.
std::vector<Opening> findOpenings(const EdgeLattice& lattice, const std::vector<Room>& rooms,
                                  const std::vector<Pillar>& pillars, std::size_t doorCount,
                                  FeatureMarks& marks) {
    PerPiece<std::uint8_t> onRoomWall;
    for (const Room& room : rooms) {
        for (const RoomWall& wall : wallsOf(room)) {
            for (int t = wall.from; t < wall.to; ++t) {
                if (onGrid(wall.line, t)) {
                    onRoomWall(wall.line, t) = 1;
                }
            }
        }
    }
    std::vector<Opening> openings;
    for (const GridLine line : allGridLines()) {
        auto open = [&](int t) {
            const PieceState& s = lattice.at(line, t);
            return s.piece == Piece::Open && s.floorBefore && s.floorAfter && marks(line, t) == 0;
        };
        for (int t = 0; t < line.length(); ++t) {
            if (!open(t)) {
                continue;
            }
            int end = t;
            bool onWall = false;
            while (end < line.length() && open(end)) {
                // Floor crosses grid lines inside rooms and corridors too. One piece on a room's
                // wall is enough to keep the run, and it is kept at full length.
                onWall = onWall || onRoomWall(line, end) != 0;
                ++end;
            }
            if (onWall) {
                const Segment gap = segmentOn(line, t, end);
                const int at = line.index * cellUnits;
                const bool pillared =
                    std::any_of(pillars.begin(), pillars.end(), [&](const Pillar& p) {
                        const int across = line.vertical ? p.x : p.y;
                        const int along = line.vertical ? p.y : p.x;
                        return across == at && along >= t && along <= end;
                    });
                openings.push_back(Opening{gap, pillared});
                // Ids carry on from the doors': with 3 doors the first opening gets 4, the
                // numbering that Exit::passes uses.
                const auto id = static_cast<std::int32_t>(doorCount + openings.size());
                for (int k = t; k < end; ++k) {
                    marks(line, k) = id;
                }
            }
            t = end - 1;
        }
    }
    return openings;
}

// Needs the marks of doors and openings complete, since a marked piece gives no wall. Neighbouring
// pieces of one kind join: black on 0 to 9 and rock edge on 10 to 14 give walls 0 to 10 and 10 to
// 15.
std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks) {
    enum class Kind { None, Drawn, Rock };
    std::vector<Wall> walls;
    for (const GridLine line : allGridLines()) {
        auto kindAt = [&](int t) {
            if (marks(line, t) != 0) {
                return Kind::None;
            }
            const PieceState& s = lattice.at(line, t);
            switch (s.piece) {
                case Piece::Wall:
                    return Kind::Drawn;
                case Piece::Rock:
                    // Rock with no floor on either side is solid ground and has no edge to show.
                    return s.floorBefore || s.floorAfter ? Kind::Rock : Kind::None;
                case Piece::Open:
                    // Open with floor on both sides can be walked through; otherwise the piece
                    // bounds the floor.
                    return s.floorBefore && s.floorAfter ? Kind::None : Kind::Rock;
                case Piece::Leaf:
                    break;
            }
            return Kind::None;
        };
        for (int t = 0; t < line.length(); ++t) {
            const Kind kind = kindAt(t);
            if (kind == Kind::None) {
                continue;
            }
            int end = t + 1;
            while (end < line.length() && kindAt(end) == kind) {
                ++end;
            }
            walls.push_back(Wall{segmentOn(line, t, end),
                                 kind == Kind::Drawn ? WallKind::Drawn : WallKind::Rock});
            t = end - 1;
        }
    }
    return walls;
}

}  // namespace torvane::model
