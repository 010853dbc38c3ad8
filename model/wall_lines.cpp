#include "model/wall_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

// Every wall as unit pieces on the map's lattice of map units: horizontal
// pieces (x, y)-(x + 1, y) and vertical pieces (x, y)-(x, y + 1), a bit each.
// Only the lines of the lattice that hold a wall get bits: a map's walls lie
// on a few dozen of its 562 lines, so a line's place among the bits is
// looked up, and the bits of a line are cleared when its first wall comes.
class UnitPieces {
  public:
    // The pieces of the walls, or, with `onLines`, those of the grid lines
    // and of the walls from `others` on.
    explicit UnitPieces(const std::vector<Wall>& walls, const LinePieces* onLines = nullptr,
                        std::size_t others = 0) {
        place_.fill(noLine);
        for (int slot = 0; onLines != nullptr && slot < lineSlots; ++slot) {
            const bool vertical = slot < lineCount(true);
            const int at = (vertical ? slot : slot - lineCount(true)) * cellUnits;
            lineOf(!vertical, at) = (*onLines)[static_cast<std::size_t>(slot)];
        }
        for (std::size_t i = others; i < walls.size(); ++i) {
            const Segment& s = walls[i].line;
            const bool horizontal = s.y1 == s.y2;
            if (!horizontal && s.x1 != s.x2) {
                continue;
            }
            const int across = horizontal ? s.y1 : s.x1;
            const int from =
                std::max(std::min(horizontal ? s.x1 : s.y1, horizontal ? s.x2 : s.y2), 0);
            const int to = std::min(std::max(horizontal ? s.x1 : s.y1, horizontal ? s.x2 : s.y2),
                                    horizontal ? mapWidth : mapHeight);
            if (from < to && across >= 0 && across <= (horizontal ? mapHeight : mapWidth)) {
                putRun(lineOf(horizontal, across), from, to);
            }
        }
    }

    // Whether there is a piece from (x, y) one unit in direction d (0 east,
    // 1 south, 2 west, 3 north); none off the lattice.
    bool has(int x, int y, int d) const {
        std::uint64_t bit = 0;
        const std::uint64_t* word = const_cast<UnitPieces*>(this)->wordOf(x, y, d, bit);
        return word != nullptr && (*word & bit) != 0;
    }
    // Takes the piece away.
    void take(int x, int y, int d) {
        std::uint64_t bit = 0;
        if (std::uint64_t* word = wordOf(x, y, d, bit)) {
            *word &= ~bit;
        }
    }
    int degree(int x, int y) const {
        return int{has(x, y, 0)} + int{has(x, y, 1)} + int{has(x, y, 2)} + int{has(x, y, 3)};
    }

    static constexpr std::array<int, 4> dx{1, 0, -1, 0};
    static constexpr std::array<int, 4> dy{0, 1, 0, -1};

  private:
    static constexpr std::int16_t noLine = -1;

    // The word that holds the piece from (x, y) in direction d, and its bit
    // in `bit`; null off the lattice and on a line without walls.
    std::uint64_t* wordOf(int x, int y, int d, std::uint64_t& bit) {
        const bool horizontal = d % 2 == 0;
        const int along = (horizontal ? x : y) - (d >= 2 ? 1 : 0);
        const int across = horizontal ? y : x;
        if (static_cast<unsigned>(along) >=
                static_cast<unsigned>(horizontal ? mapWidth : mapHeight) ||
            static_cast<unsigned>(across) >
                static_cast<unsigned>(horizontal ? mapHeight : mapWidth)) {
            return nullptr;
        }
        const std::int16_t line = place_[placeOf(horizontal, across)];
        if (line == noLine) {
            return nullptr;
        }
        bit = std::uint64_t{1} << (static_cast<unsigned>(along) % 64);
        return &bits_[static_cast<std::size_t>(line)][static_cast<std::size_t>(along) / 64];
    }
    // Where the place of the line of horizontal pieces at y = across, or of
    // vertical ones at x = across, is kept.
    static std::size_t placeOf(bool horizontal, int across) {
        return static_cast<std::size_t>(across) + (horizontal ? 0 : mapHeight + 1);
    }
    // The bits of that line, given a place (and cleared) when it has none
    // yet.
    LineBits& lineOf(bool horizontal, int across) {
        std::int16_t& place = place_[placeOf(horizontal, across)];
        if (place == noLine) {
            place = used_++;
            bits_[static_cast<std::size_t>(place)] = LineBits{};
        }
        return bits_[static_cast<std::size_t>(place)];
    }
    // Sets the bits of pieces `from` to before `to`, a word at a time.
    static void putRun(LineBits& bits, int from, int to) {
        auto at = static_cast<std::size_t>(from);
        const auto end = static_cast<std::size_t>(to);
        while (at < end) {
            const std::size_t bit = at % 64;
            const std::size_t take = std::min<std::size_t>(64 - bit, end - at);
            const std::uint64_t run =
                take == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << take) - 1;
            bits[at / 64] |= run << bit;
            at += take;
        }
    }

    // The place among bits_ of the line of horizontal pieces at each y, then
    // of vertical ones at each x, or noLine.
    std::array<std::int16_t, mapHeight + 1 + mapWidth + 1> place_;
    std::int16_t used_ = 0;
    // Only the first used_ are set.
    std::array<LineBits, mapHeight + 1 + mapWidth + 1> bits_;
};

// Whether the wall from `free` one unit in direction d is a spur: nothing
// else at its free end, and a wall straight across its other end. A wall on
// the far side that it seems to go on from (a corridor's edge that meets a
// room's wall) makes no difference: the unit still lies inside the
// thickness of the stroke across, on the picture its ink.
bool isSpur(UnitPieces& pieces, Point free, int d) {
    if (pieces.degree(free.x, free.y) != 1) {
        return false;
    }
    const int nx = free.x + UnitPieces::dx[static_cast<std::size_t>(d)];
    const int ny = free.y + UnitPieces::dy[static_cast<std::size_t>(d)];
    const int across = (d + 1) % 4;
    return pieces.has(nx, ny, across) && pieces.has(nx, ny, (across + 2) % 4);
}

// The direction from a to b, one of the four.
int directionOf(Point a, Point b) {
    if (a.y == b.y) {
        return b.x > a.x ? 0 : 2;
    }
    return b.y > a.y ? 1 : 3;
}

}  // namespace

std::vector<Wall> tidyWalls(std::vector<Wall> walls) {
    return tidyWalls(std::move(walls), nullptr, 0);
}

std::vector<Wall> tidyWalls(std::vector<Wall> walls, const LinePieces* onLines,
                            std::size_t others) {
    const auto all = std::make_unique<UnitPieces>(walls, onLines, others);
    UnitPieces& pieces = *all;
    // The walls kept close up in place, in their order: a spur taken is no
    // longer there for those after it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const Wall& w = walls[i];
        const Point a{w.line.x1, w.line.y1};
        const Point b{w.line.x2, w.line.y2};
        const bool unit = std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
        if (unit &&
            (isSpur(pieces, a, directionOf(a, b)) || isSpur(pieces, b, directionOf(b, a)))) {
            pieces.take(a.x, a.y, directionOf(a, b));
            continue;
        }
        walls[kept++] = w;
    }
    walls.erase(walls.begin() + static_cast<std::ptrdiff_t>(kept), walls.end());
    return walls;
}

std::vector<std::vector<Point>> wallPolylines(const std::vector<Wall>& walls) {
    const auto taken = std::make_unique<UnitPieces>(walls);
    UnitPieces& pieces = *taken;
    // How many walls meet at a point, as they stood before any was taken.
    const auto kept = std::make_unique<const UnitPieces>(walls);
    const UnitPieces& original = *kept;
    auto at = [&](int x, int y) { return original.degree(x, y); };
    // Follows the wall from (x, y) in direction d, taking each piece it
    // passes: round every corner of a single wall, and straight on across a
    // point where three or four walls meet. It stops at a free end, where
    // it meets a wall head on, and where it comes back to its start.
    auto follow = [&](int x, int y, int d) {
        std::vector<Point> line{Point{x, y}};
        int heading = d;
        while (true) {
            pieces.take(x, y, heading);
            x += UnitPieces::dx[static_cast<std::size_t>(heading)];
            y += UnitPieces::dy[static_cast<std::size_t>(heading)];
            int next = -1;
            const int meeting = at(x, y);
            if (meeting == 2) {
                for (int k = 0; k < 4; ++k) {
                    if (pieces.has(x, y, k)) {
                        next = k;
                    }
                }
            } else if (meeting > 2 && pieces.has(x, y, heading)) {
                next = heading;
            }
            if (next != heading) {
                line.push_back(Point{x, y});
            }
            if (next < 0) {
                break;
            }
            heading = next;
        }
        return line;
    };
    // So every point where walls meet lies inside the lines that go straight
    // across it, and at most one line ends there: a line that goes on
    // where another ends makes some importers add a wall of no length to
    // join them. Lines end only at the walls' ends, so those are where to
    // start.
    std::vector<Point> ends;
    ends.reserve(2 * walls.size());
    for (const Wall& w : walls) {
        ends.push_back(Point{w.line.x1, w.line.y1});
        ends.push_back(Point{w.line.x2, w.line.y2});
    }
    std::vector<std::vector<Point>> lines;
    // From each free end.
    for (const Point& p : ends) {
        for (int d = 0; d < 4 && at(p.x, p.y) == 1; ++d) {
            if (pieces.has(p.x, p.y, d)) {
                lines.push_back(follow(p.x, p.y, d));
            }
        }
    }
    // Across each meeting point both ways, then what is left of it.
    for (const Point& p : ends) {
        if (at(p.x, p.y) < 3) {
            continue;
        }
        for (int d = 0; d < 2; ++d) {
            if (pieces.has(p.x, p.y, d) && pieces.has(p.x, p.y, d + 2)) {
                std::vector<Point> back = follow(p.x, p.y, d + 2);
                if (!pieces.has(p.x, p.y, d)) {
                    // The wall went round a ring back to the meeting point:
                    // the ring goes on from the line that ends there, if one
                    // does, so that no line begins where another ends.
                    std::reverse(back.begin(), back.end());
                    const auto ending =
                        std::find_if(lines.begin(), lines.end(),
                                     [&](const std::vector<Point>& l) { return l.back() == p; });
                    if (ending != lines.end()) {
                        ending->insert(ending->end(), back.begin() + 1, back.end());
                    } else {
                        lines.push_back(std::move(back));
                    }
                    continue;
                }
                const std::vector<Point> ahead = follow(p.x, p.y, d);
                std::reverse(back.begin(), back.end());
                back.insert(back.end(), ahead.begin() + 1, ahead.end());
                // The meeting point is no corner of the line.
                back.erase(back.begin() + static_cast<std::ptrdiff_t>(back.size() - ahead.size()));
                lines.push_back(std::move(back));
            }
        }
        for (int d = 0; d < 4; ++d) {
            if (pieces.has(p.x, p.y, d)) {
                lines.push_back(follow(p.x, p.y, d));
            }
        }
    }
    // The rings, and walls that cross others in the middle: from any piece
    // still there.
    for (const Wall& w : walls) {
        const Point a{w.line.x1, w.line.y1};
        const Point b{w.line.x2, w.line.y2};
        if (a == b) {
            continue;
        }
        const int d = directionOf(a, b);
        for (Point p = a; p != b; p = Point{p.x + UnitPieces::dx[static_cast<std::size_t>(d)],
                                            p.y + UnitPieces::dy[static_cast<std::size_t>(d)]}) {
            if (pieces.has(p.x, p.y, d)) {
                lines.push_back(follow(p.x, p.y, d));
            }
        }
    }
    return lines;
}

}  // namespace torvane::model
