// The areas that rooms sharing floor form, and the corridor networks: the
// floor outside the rooms that hangs together.
#include <algorithm>
#include <numeric>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

constexpr std::size_t cellCount = static_cast<std::size_t>(gridColumns) * gridRows;

std::size_t cellIndex(int cx, int cy) {
    return static_cast<std::size_t>(cy) * gridColumns + static_cast<std::size_t>(cx);
}

bool inGrid(int cx, int cy) {
    return cx >= 0 && cy >= 0 && cx < gridColumns && cy < gridRows;
}

// "A" to "Z", then "AA", "AB", ...
std::string networkName(std::size_t index) {
    std::string name;
    std::size_t n = index + 1;
    while (n > 0) {
        --n;
        name.insert(name.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return name;
}

template <typename Visit>
void forEachCellOf(const Room& r, Visit visit) {
    for (int cy = r.y / cellUnits; cy < (r.y + r.height) / cellUnits; ++cy) {
        for (int cx = r.x / cellUnits; cx < (r.x + r.width) / cellUnits; ++cx) {
            if (inGrid(cx, cy)) {
                visit(cx, cy);
            }
        }
    }
}

// The outline of a set of cells, clockwise (x right, y down) from the
// top-left corner of its first cell in row order, in map units, one point
// per corner.
// `first` is the first cell in row order that is in the set, or cellCount.
std::vector<Point> outlineOf(const std::vector<std::uint8_t>& in, std::size_t first) {
    auto inside = [&](int cx, int cy) { return inGrid(cx, cy) && in[cellIndex(cx, cy)] != 0; };
    if (first == cellCount) {
        return {};
    }
    const Point start{static_cast<int>(first % gridColumns), static_cast<int>(first / gridColumns)};
    // Walk the boundary with the cells on the right hand: east along a top
    // edge, south along a right edge, west along a bottom edge, north along a
    // left edge.
    struct Step {
        int dx, dy;
    };
    const Step steps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Whether the edge from corner p in direction d has the area on its right.
    auto edge = [&](Point p, int d) {
        switch (d) {
            case 0:
                return inside(p.x, p.y) && !inside(p.x, p.y - 1);
            case 1:
                return inside(p.x - 1, p.y) && !inside(p.x, p.y);
            case 2:
                return inside(p.x - 1, p.y - 1) && !inside(p.x - 1, p.y);
            default:
                return inside(p.x, p.y - 1) && !inside(p.x - 1, p.y - 1);
        }
    };
    std::vector<Point> corners;
    Point p = start;
    int d = 0;
    const std::size_t limit = 4 * cellCount + 4;
    for (std::size_t n = 0; n < limit; ++n) {
        // Prefer turning left, then straight on, then right: the walk keeps
        // to the outside of the area.
        int next = -1;
        for (const int turn : {3, 0, 1, 2}) {
            const int candidate = (d + turn) % 4;
            if (edge(p, candidate)) {
                next = candidate;
                break;
            }
        }
        if (next < 0) {
            break;
        }
        if (next != d || corners.empty()) {
            corners.push_back(Point{p.x * cellUnits, p.y * cellUnits});
        }
        d = next;
        p = Point{p.x + steps[d].dx, p.y + steps[d].dy};
        if (p == start) {
            break;
        }
    }
    return corners;
}

}  // namespace

void findCorridors(MapModel& model, const std::vector<Passage>& passages, const SheetRaster& raster,
                   const EdgeLattice& lattice) {
    std::vector<std::uint8_t> taken(cellCount, 0);
    for (const Room& r : model.rooms) {
        forEachCellOf(r, [&](int cx, int cy) { taken[cellIndex(cx, cy)] = 1; });
    }
    for (const Passage& p : passages) {
        if (inGrid(p.cell.x, p.cell.y)) {
            taken[cellIndex(p.cell.x, p.cell.y)] = 1;
        }
    }
    std::vector<std::uint8_t> corridor(cellCount, 0);
    for (int cy = 0; cy < gridRows; ++cy) {
        for (int cx = 0; cx < gridColumns; ++cx) {
            if (taken[cellIndex(cx, cy)] == 0 && floorCell(raster, cx, cy)) {
                corridor[cellIndex(cx, cy)] = 1;
                model.corridorCells.push_back(Cell{cx, cy});
            }
        }
    }
    // Neighbouring corridor cells hang together unless a drawn wall stands
    // across the middle of the edge between them.
    auto joined = [&](int cx, int cy, int nx, int ny) {
        if (!inGrid(nx, ny) || corridor[cellIndex(nx, ny)] == 0) {
            return false;
        }
        const GridLine line =
            nx != cx ? GridLine{true, std::max(cx, nx)} : GridLine{false, std::max(cy, ny)};
        const int t = (nx != cx ? cy : cx) * cellUnits + cellUnits / 2;
        return lattice.at(line, t).piece != Piece::Wall;
    };
    std::vector<int> network(cellCount, -1);
    for (const Cell& start : model.corridorCells) {
        if (network[cellIndex(start.x, start.y)] >= 0) {
            continue;
        }
        const int id = static_cast<int>(model.corridors.size());
        model.corridors.push_back(CorridorNetwork{networkName(model.corridors.size()), {}, {}, {}});
        std::vector<Cell> stack{start};
        network[cellIndex(start.x, start.y)] = id;
        while (!stack.empty()) {
            const Cell c = stack.back();
            stack.pop_back();
            model.corridors.back().cells.push_back(c);
            const Cell around[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
            for (const Cell& n : around) {
                if (joined(c.x, c.y, n.x, n.y) && network[cellIndex(n.x, n.y)] < 0) {
                    network[cellIndex(n.x, n.y)] = id;
                    stack.push_back(n);
                }
            }
        }
        std::sort(
            model.corridors.back().cells.begin(), model.corridors.back().cells.end(),
            [](const Cell& a, const Cell& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    }
}

void setAreas(MapModel& model) {
    // Rooms whose boxes share a cell share floor: one area.
    const std::size_t n = model.rooms.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    auto root = [&](std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    std::vector<int> owner(cellCount, -1);
    for (std::size_t i = 0; i < n; ++i) {
        forEachCellOf(model.rooms[i], [&](int cx, int cy) {
            int& o = owner[cellIndex(cx, cy)];
            if (o >= 0) {
                parent[root(i)] = root(static_cast<std::size_t>(o));
            } else {
                o = static_cast<int>(i);
            }
        });
    }
    // Rooms are in number order, so areas come in the order of their least
    // room number.
    std::vector<int> areaOfRoot(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        if (areaOfRoot[r] == 0) {
            model.areas.push_back(Area{static_cast<int>(model.areas.size()) + 1, {}, {}, 0, true});
            areaOfRoot[r] = model.areas.back().id;
        }
        model.rooms[i].area = areaOfRoot[r];
        model.areas[static_cast<std::size_t>(areaOfRoot[r] - 1)].rooms.push_back(
            model.rooms[i].number);
    }
    // Each area's cells, marked in one set that is cleared again after each.
    std::vector<std::uint8_t> in(cellCount, 0);
    std::vector<std::vector<std::size_t>> roomsOf(model.areas.size());
    for (std::size_t i = 0; i < n; ++i) {
        roomsOf[static_cast<std::size_t>(model.rooms[i].area - 1)].push_back(i);
    }
    std::vector<std::size_t> cells;
    for (Area& area : model.areas) {
        int minX = gridColumns;
        int minY = gridRows;
        int maxX = 0;
        int maxY = 0;
        std::size_t first = cellCount;
        cells.clear();
        for (const std::size_t i : roomsOf[static_cast<std::size_t>(area.id - 1)]) {
            forEachCellOf(model.rooms[i], [&](int cx, int cy) {
                const std::size_t c = cellIndex(cx, cy);
                if (in[c] == 0) {
                    in[c] = 1;
                    cells.push_back(c);
                    first = std::min(first, c);
                }
                minX = std::min(minX, cx);
                minY = std::min(minY, cy);
                maxX = std::max(maxX, cx + 1);
                maxY = std::max(maxY, cy + 1);
            });
        }
        area.squares = static_cast<int>(cells.size());
        area.rectangular = area.squares == (maxX - minX) * (maxY - minY);
        area.outline = outlineOf(in, first);
        for (const std::size_t c : cells) {
            in[c] = 0;
        }
    }
}

const Area* areaById(const MapModel& model, int id) {
    if (id < 1 || static_cast<std::size_t>(id) > model.areas.size()) {
        return nullptr;
    }
    return &model.areas[static_cast<std::size_t>(id - 1)];
}

const Room* roomByNumber(const MapModel& model, int number) {
    for (const Room& room : model.rooms) {
        if (room.number == number) {
            return &room;
        }
    }
    return nullptr;
}

}  // namespace torvane::model
