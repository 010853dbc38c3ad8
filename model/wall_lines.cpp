#include "model/wall_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace torvane::model {

namespace {

// Every wall as unit pieces on the map's lattice of map units: horizontal
// pieces (x, y)-(x + 1, y) and vertical pieces (x, y)-(x, y + 1), a bit each.
class UnitPieces {
  public:
    static constexpr int columns = mapWidth + 1;  // lattice points across
    static constexpr int rows = mapHeight + 1;    // and down

    explicit UnitPieces(const std::vector<Wall>& walls) {
        for (const Wall& w : walls) {
            const Segment& s = w.line;
            if (s.y1 == s.y2) {
                const int from = std::max(std::min(s.x1, s.x2), 0);
                const int to = std::min(std::max(s.x1, s.x2), mapWidth);
                if (from < to && s.y1 >= 0 && s.y1 <= mapHeight) {
                    putRun(h(from, s.y1), to - from);
                }
            } else if (s.x1 == s.x2) {
                const int from = std::max(std::min(s.y1, s.y2), 0);
                const int to = std::min(std::max(s.y1, s.y2), mapHeight);
                if (from < to && s.x1 >= 0 && s.x1 <= mapWidth) {
                    putRun(v(s.x1, from), to - from);
                }
            }
        }
    }

    // The piece from (x, y) one unit in direction d (0 east, 1 south, 2
    // west, 3 north), as its place among the bits; none off the lattice.
    std::ptrdiff_t piece(int x, int y, int d) const {
        switch (d) {
            case 0:
                return x >= 0 && x < mapWidth && y >= 0 && y <= mapHeight ? h(x, y) : none;
            case 1:
                return y >= 0 && y < mapHeight && x >= 0 && x <= mapWidth ? v(x, y) : none;
            case 2:
                return piece(x - 1, y, 0);
            default:
                return piece(x, y - 1, 1);
        }
    }
    bool has(int x, int y, int d) const {
        switch (d) {
            case 0:
                return east(x, y);
            case 1:
                return south(x, y);
            case 2:
                return east(x - 1, y);
            default:
                return south(x, y - 1);
        }
    }
    // Takes the piece away.
    void take(int x, int y, int d) {
        const std::ptrdiff_t p = piece(x, y, d);
        if (p != none) {
            bits_[static_cast<std::size_t>(p) / 64] &=
                ~(std::uint64_t{1} << (static_cast<std::size_t>(p) % 64));
        }
    }
    int degree(int x, int y) const {
        return int{east(x, y)} + int{south(x, y)} + int{east(x - 1, y)} + int{south(x, y - 1)};
    }

    static constexpr std::array<int, 4> dx{1, 0, -1, 0};
    static constexpr std::array<int, 4> dy{0, 1, 0, -1};

  private:
    static constexpr std::ptrdiff_t none = -1;
    static constexpr std::size_t count = 2 * static_cast<std::size_t>(columns) * rows;

    bool bit(std::ptrdiff_t p) const {
        return (bits_[static_cast<std::size_t>(p) / 64] >> (static_cast<std::size_t>(p) % 64) &
                1u) != 0;
    }
    // The pieces from (x, y) east and south, as bits; none off the lattice.
    bool east(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(mapWidth) &&
               static_cast<unsigned>(y) <= static_cast<unsigned>(mapHeight) &&
               bit(static_cast<std::ptrdiff_t>(y) * columns + x);
    }
    bool south(int x, int y) const {
        return static_cast<unsigned>(y) < static_cast<unsigned>(mapHeight) &&
               static_cast<unsigned>(x) <= static_cast<unsigned>(mapWidth) &&
               bit(static_cast<std::ptrdiff_t>(columns) * rows +
                   static_cast<std::ptrdiff_t>(x) * rows + y);
    }

    // Sets the bits of n pieces from p on, a word at a time.
    void putRun(std::ptrdiff_t p, int n) {
        auto from = static_cast<std::size_t>(p);
        const std::size_t to = from + static_cast<std::size_t>(n);
        while (from < to) {
            const std::size_t bit = from % 64;
            const std::size_t take = std::min<std::size_t>(64 - bit, to - from);
            const std::uint64_t run =
                take == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << take) - 1;
            bits_[from / 64] |= run << bit;
            from += take;
        }
    }
    // Horizontal pieces first, row by row, then vertical ones, column by
    // column, so that a wall's pieces follow one another.
    static std::ptrdiff_t h(int x, int y) {
        if (x < 0 || x >= mapWidth || y < 0 || y > mapHeight) {
            return none;
        }
        return static_cast<std::ptrdiff_t>(y) * columns + x;
    }
    static std::ptrdiff_t v(int x, int y) {
        if (x < 0 || x > mapWidth || y < 0 || y >= mapHeight) {
            return none;
        }
        return static_cast<std::ptrdiff_t>(columns) * rows + static_cast<std::ptrdiff_t>(x) * rows +
               y;
    }

    std::array<std::uint64_t, (count + 63) / 64> bits_{};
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

std::vector<Wall> tidyWalls(const std::vector<Wall>& walls) {
    const auto all = std::make_unique<UnitPieces>(walls);
    UnitPieces& pieces = *all;
    std::vector<Wall> kept;
    kept.reserve(walls.size());
    for (const Wall& w : walls) {
        const Point a{w.line.x1, w.line.y1};
        const Point b{w.line.x2, w.line.y2};
        const bool unit = std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
        if (unit &&
            (isSpur(pieces, a, directionOf(a, b)) || isSpur(pieces, b, directionOf(b, a)))) {
            pieces.take(a.x, a.y, directionOf(a, b));
            continue;
        }
        kept.push_back(w);
    }
    return kept;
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
