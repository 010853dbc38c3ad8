#include "model/wall_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace torvane::model {

namespace {

// Every wall as unit pieces on the map's lattice of map units: horizontal
// pieces (x, y)-(x + 1, y) and vertical pieces (x, y)-(x, y + 1).
class UnitPieces {
  public:
    static constexpr int columns = mapWidth + 1;  // lattice points across
    static constexpr int rows = mapHeight + 1;    // and down

    explicit UnitPieces(const std::vector<Wall>& walls)
        : horizontal_(static_cast<std::size_t>(columns) * rows, 0),
          vertical_(static_cast<std::size_t>(columns) * rows, 0) {
        for (const Wall& w : walls) {
            const std::uint8_t kind = w.kind == WallKind::Drawn ? drawn : rock;
            const Segment& s = w.line;
            if (s.y1 == s.y2) {
                for (int x = std::max(std::min(s.x1, s.x2), 0);
                     x < std::min(std::max(s.x1, s.x2), mapWidth); ++x) {
                    put(h(x, s.y1), kind);
                }
            } else if (s.x1 == s.x2) {
                for (int y = std::max(std::min(s.y1, s.y2), 0);
                     y < std::min(std::max(s.y1, s.y2), mapHeight); ++y) {
                    put(v(s.x1, y), kind);
                }
            }
        }
    }

    // The piece from (x, y) one unit in direction d (0 east, 1 south, 2
    // west, 3 north); null off the lattice.
    std::uint8_t* piece(int x, int y, int d) {
        switch (d) {
            case 0:
                return x >= 0 && x < mapWidth && y >= 0 && y <= mapHeight ? h(x, y) : nullptr;
            case 1:
                return y >= 0 && y < mapHeight && x >= 0 && x <= mapWidth ? v(x, y) : nullptr;
            case 2:
                return piece(x - 1, y, 0);
            default:
                return piece(x, y - 1, 1);
        }
    }
    bool has(int x, int y, int d) {
        const std::uint8_t* p = piece(x, y, d);
        return p != nullptr && *p != 0;
    }
    int degree(int x, int y) {
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            n += has(x, y, d) ? 1 : 0;
        }
        return n;
    }

    static constexpr std::uint8_t drawn = 1;
    static constexpr std::uint8_t rock = 2;
    static constexpr std::array<int, 4> dx{1, 0, -1, 0};
    static constexpr std::array<int, 4> dy{0, 1, 0, -1};

  private:
    static void put(std::uint8_t* p, std::uint8_t kind) {
        if (p != nullptr && (*p == 0 || kind == drawn)) {
            *p = kind;
        }
    }
    std::uint8_t* h(int x, int y) {
        if (x < 0 || x >= mapWidth || y < 0 || y > mapHeight) {
            return nullptr;
        }
        return &horizontal_[static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)];
    }
    std::uint8_t* v(int x, int y) {
        if (x < 0 || x > mapWidth || y < 0 || y >= mapHeight) {
            return nullptr;
        }
        return &vertical_[static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)];
    }

    std::vector<std::uint8_t> horizontal_;
    std::vector<std::uint8_t> vertical_;
};

// Takes out the spurs: a straight run of at most one unit from a free end to
// a point where the wall it stands on goes on both ways.
void removeSpurs(UnitPieces& pieces) {
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x <= mapWidth; ++x) {
            if (pieces.degree(x, y) != 1) {
                continue;
            }
            int d = 0;
            while (!pieces.has(x, y, d)) {
                ++d;
            }
            const int nx = x + UnitPieces::dx[static_cast<std::size_t>(d)];
            const int ny = y + UnitPieces::dy[static_cast<std::size_t>(d)];
            // The point it leads to carries a wall straight across it.
            const int across = (d + 1) % 4;
            if (pieces.has(nx, ny, across) && pieces.has(nx, ny, (across + 2) % 4) &&
                !pieces.has(nx, ny, d)) {
                *pieces.piece(x, y, d) = 0;
            }
        }
    }
}

std::vector<Wall> runsOf(UnitPieces& pieces) {
    std::vector<Wall> walls;
    // Vertical lines first, as the lattice reads them, then horizontal ones.
    for (int x = 0; x <= mapWidth; ++x) {
        for (int y = 0; y < mapHeight; ++y) {
            const std::uint8_t kind = *pieces.piece(x, y, 1);
            if (kind == 0) {
                continue;
            }
            int end = y + 1;
            while (end < mapHeight && *pieces.piece(x, end, 1) == kind) {
                ++end;
            }
            walls.push_back(Wall{Segment{x, y, x, end},
                                 kind == UnitPieces::drawn ? WallKind::Drawn : WallKind::Rock});
            y = end - 1;
        }
    }
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x < mapWidth; ++x) {
            const std::uint8_t kind = *pieces.piece(x, y, 0);
            if (kind == 0) {
                continue;
            }
            int end = x + 1;
            while (end < mapWidth && *pieces.piece(end, y, 0) == kind) {
                ++end;
            }
            walls.push_back(Wall{Segment{x, y, end, y},
                                 kind == UnitPieces::drawn ? WallKind::Drawn : WallKind::Rock});
            x = end - 1;
        }
    }
    return walls;
}

}  // namespace

std::vector<Wall> tidyWalls(const std::vector<Wall>& walls) {
    UnitPieces pieces(walls);
    removeSpurs(pieces);
    return runsOf(pieces);
}

std::vector<std::vector<Point>> wallPolylines(const std::vector<Wall>& walls) {
    UnitPieces pieces(walls);
    // How many walls meet at each point, as they stood before any was taken.
    std::vector<std::uint8_t> degree(static_cast<std::size_t>(UnitPieces::columns) *
                                     UnitPieces::rows);
    auto at = [&](int x, int y) -> std::uint8_t& {
        return degree[static_cast<std::size_t>(y) * UnitPieces::columns +
                      static_cast<std::size_t>(x)];
    };
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x <= mapWidth; ++x) {
            at(x, y) = static_cast<std::uint8_t>(pieces.degree(x, y));
        }
    }
    // Follows the wall from (x, y) in direction d, taking each piece it
    // passes: round every corner of a single wall, and straight on across a
    // point where three or four walls meet. It stops at a free end, where
    // it meets a wall head on, and where it comes back to its start.
    auto follow = [&](int x, int y, int d) {
        std::vector<Point> line{Point{x, y}};
        int heading = d;
        while (true) {
            *pieces.piece(x, y, heading) = 0;
            x += UnitPieces::dx[static_cast<std::size_t>(heading)];
            y += UnitPieces::dy[static_cast<std::size_t>(heading)];
            int next = -1;
            if (at(x, y) == 2) {
                for (int k = 0; k < 4; ++k) {
                    if (pieces.has(x, y, k)) {
                        next = k;
                    }
                }
            } else if (at(x, y) > 2 && pieces.has(x, y, heading)) {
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
    // join them.
    std::vector<std::vector<Point>> lines;
    // From each free end.
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x <= mapWidth; ++x) {
            for (int d = 0; d < 4 && at(x, y) == 1; ++d) {
                if (pieces.has(x, y, d)) {
                    lines.push_back(follow(x, y, d));
                }
            }
        }
    }
    // Across each meeting point both ways, then what is left of it.
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x <= mapWidth; ++x) {
            if (at(x, y) < 3) {
                continue;
            }
            for (int d = 0; d < 2; ++d) {
                if (pieces.has(x, y, d) && pieces.has(x, y, d + 2)) {
                    std::vector<Point> back = follow(x, y, d + 2);
                    const std::vector<Point> ahead = follow(x, y, d);
                    std::reverse(back.begin(), back.end());
                    back.insert(back.end(), ahead.begin() + 1, ahead.end());
                    // The meeting point is no corner of the line.
                    back.erase(back.begin() +
                               static_cast<std::ptrdiff_t>(back.size() - ahead.size()));
                    lines.push_back(std::move(back));
                }
            }
            for (int d = 0; d < 4; ++d) {
                if (pieces.has(x, y, d)) {
                    lines.push_back(follow(x, y, d));
                }
            }
        }
    }
    // The rings.
    for (int y = 0; y <= mapHeight; ++y) {
        for (int x = 0; x <= mapWidth; ++x) {
            for (int d = 0; d < 4; ++d) {
                if (pieces.has(x, y, d)) {
                    lines.push_back(follow(x, y, d));
                }
            }
        }
    }
    return lines;
}

}  // namespace torvane::model
