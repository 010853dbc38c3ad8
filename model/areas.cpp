// The areas that rooms sharing floor form, and the corridor networks: the
// floor outside the rooms that hangs together.
#include <algorithm>
#include <map>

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

// An area's squares, shape and outline from its cells, which are marked in
// `in`.
void measureArea(Area& area, const std::vector<std::uint8_t>& in,
                 const std::vector<std::size_t>& cells) {
    int minX = gridColumns;
    int minY = gridRows;
    int maxX = 0;
    int maxY = 0;
    std::size_t first = cellCount;
    for (const std::size_t c : cells) {
        const int cx = static_cast<int>(c % gridColumns);
        const int cy = static_cast<int>(c / gridColumns);
        minX = std::min(minX, cx);
        minY = std::min(minY, cy);
        maxX = std::max(maxX, cx + 1);
        maxY = std::max(maxY, cy + 1);
        first = std::min(first, c);
    }
    area.squares = static_cast<int>(cells.size());
    area.rectangular = area.squares == (maxX - minX) * (maxY - minY);
    area.outline = outlineOf(in, first);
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

void setAreas(MapModel& model, const FeatureList& features, const SheetRaster& raster,
              const EdgeLattice& lattice, const FeatureMarks& marks) {
    // The rooms' floor: the cells of their boxes whose centres show floor.
    std::vector<std::uint8_t> roomFloor(cellCount, 0);
    for (const Room& r : model.rooms) {
        forEachCellOf(r, [&](int cx, int cy) {
            roomFloor[cellIndex(cx, cy)] = floorCell(raster, cx, cy) ? 1 : 0;
        });
    }
    // Neighbouring cells of room floor share floor when the edge between them
    // is open somewhere along its inner pieces, and no door, doorway or
    // opening lies there: a wall or an exit between them parts them.
    auto joined = [&](int cx, int cy, int nx, int ny) {
        if (!inGrid(nx, ny) || roomFloor[cellIndex(nx, ny)] == 0) {
            return false;
        }
        const GridLine line =
            nx != cx ? GridLine{true, std::max(cx, nx)} : GridLine{false, std::max(cy, ny)};
        const int base = (nx != cx ? cy : cx) * cellUnits;
        const LineBits& opens = lattice.bits(EdgeLattice::Opens, line);
        const LineBits& walls = lattice.bits(EdgeLattice::Walls, line);
        const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, line);
        const LineBits& marked = marks.marked(line);
        for (int t = base + 1; t < base + cellUnits - 1; ++t) {
            if (bitAt(opens, t) && !bitAt(walls, t) && !bitAt(leaves, t) && !bitAt(marked, t)) {
                return true;
            }
        }
        return false;
    };
    // The pieces of floor that hang together, each a region.
    std::vector<int> region(cellCount, -1);
    std::vector<std::vector<Cell>> regions;
    for (int cy = 0; cy < gridRows; ++cy) {
        for (int cx = 0; cx < gridColumns; ++cx) {
            if (roomFloor[cellIndex(cx, cy)] == 0 || region[cellIndex(cx, cy)] >= 0) {
                continue;
            }
            const int id = static_cast<int>(regions.size());
            regions.emplace_back();
            std::vector<Cell> stack{Cell{cx, cy}};
            region[cellIndex(cx, cy)] = id;
            while (!stack.empty()) {
                const Cell c = stack.back();
                stack.pop_back();
                regions.back().push_back(c);
                const Cell around[4] = {
                    {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
                for (const Cell& n : around) {
                    if (joined(c.x, c.y, n.x, n.y) && region[cellIndex(n.x, n.y)] < 0) {
                        region[cellIndex(n.x, n.y)] = id;
                        stack.push_back(n);
                    }
                }
            }
        }
    }
    // A room's floor is the region its number stands in (the number stands
    // in a corner cell of the room); failing that, the region of its first
    // cell of floor. Rooms on one region form one area. A region that holds
    // no number (floor that a later room's walls cut off from the rest of a
    // room) belongs to the room whose floor was drawn over it last.
    std::map<int, std::size_t> roomOfIndex;  // creation order -> index into model.rooms
    std::vector<int> numberCell(model.rooms.size(), -1);
    for (const Feature& f : features) {
        if (f.kind != FeatureKind::RoomNumber) {
            continue;
        }
        for (std::size_t i = 0; i < model.rooms.size(); ++i) {
            const Room& r = model.rooms[i];
            const int cx = f.x1 / cellUnits;
            const int cy = f.y1 / cellUnits;
            if (r.number == f.number && f.x1 >= 0 && f.y1 >= 0 && inGrid(cx, cy) && f.x1 >= r.x &&
                f.x1 < r.x + r.width && f.y1 >= r.y && f.y1 < r.y + r.height) {
                numberCell[i] = static_cast<int>(cellIndex(cx, cy));
                roomOfIndex[f.room] = i;
            }
        }
    }
    std::vector<int> floorDrawnBy(cellCount, -1);  // index into model.rooms
    for (const Feature& f : features) {
        const auto room = roomOfIndex.find(f.room);
        if (f.kind != FeatureKind::RoomFloor || room == roomOfIndex.end() || f.x1 < 0 || f.y1 < 0) {
            continue;
        }
        for (int cy = f.y1 / cellUnits; cy < f.y2 / cellUnits && cy < gridRows; ++cy) {
            for (int cx = f.x1 / cellUnits; cx < f.x2 / cellUnits && cx < gridColumns; ++cx) {
                floorDrawnBy[cellIndex(cx, cy)] = static_cast<int>(room->second);
            }
        }
    }

    std::vector<int> areaOfRegion(regions.size(), 0);
    for (std::size_t i = 0; i < model.rooms.size(); ++i) {
        Room& room = model.rooms[i];
        int at = numberCell[i] >= 0 ? region[static_cast<std::size_t>(numberCell[i])] : -1;
        forEachCellOf(room, [&](int cx, int cy) {
            if (at < 0) {
                at = region[cellIndex(cx, cy)];
            }
        });
        // Rooms are in number order, so areas come in the order of their
        // least room number.
        if (at < 0) {
            // No floor of its own shows: the room's box stands for it.
            model.areas.push_back(Area{static_cast<int>(model.areas.size()) + 1, {}, {}, 0, true});
            room.area = model.areas.back().id;
            continue;
        }
        int& area = areaOfRegion[static_cast<std::size_t>(at)];
        if (area == 0) {
            model.areas.push_back(Area{static_cast<int>(model.areas.size()) + 1, {}, {}, 0, true});
            area = model.areas.back().id;
        }
        room.area = area;
        model.areas[static_cast<std::size_t>(area - 1)].rooms.push_back(room.number);
    }
    // A region that holds no number joins the area of the room that drew its
    // floor last when it lies beside that area's floor, so that an area's
    // floor hangs together as cells (a wall between is no matter); a region
    // cut off from it, or drawn by no room, belongs to no area.
    const std::vector<int> numbered = areaOfRegion;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const Cell first = regions[r].front();
        const int by = floorDrawnBy[cellIndex(first.x, first.y)];
        if (numbered[r] != 0 || by < 0) {
            continue;
        }
        const int area = model.rooms[static_cast<std::size_t>(by)].area;
        for (const Cell& c : regions[r]) {
            const Cell around[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
            for (const Cell& n : around) {
                const int next = inGrid(n.x, n.y) ? region[cellIndex(n.x, n.y)] : -1;
                if (next >= 0 && numbered[static_cast<std::size_t>(next)] == area) {
                    areaOfRegion[r] = area;
                }
            }
        }
    }
    // Each area's cells, marked in one set that is cleared again after each.
    std::vector<std::uint8_t> in(cellCount, 0);
    std::vector<std::vector<std::size_t>> regionsOf(model.areas.size());
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (areaOfRegion[r] > 0) {
            regionsOf[static_cast<std::size_t>(areaOfRegion[r] - 1)].push_back(r);
        }
    }
    std::vector<std::size_t> cells;
    for (Area& area : model.areas) {
        cells.clear();
        auto take = [&](int cx, int cy) {
            const std::size_t c = cellIndex(cx, cy);
            if (in[c] == 0) {
                in[c] = 1;
                cells.push_back(c);
            }
        };
        for (const std::size_t r : regionsOf[static_cast<std::size_t>(area.id - 1)]) {
            for (const Cell& c : regions[r]) {
                take(c.x, c.y);
            }
        }
        if (area.rooms.empty()) {
            // A room with no floor of its own showing: its box stands for it.
            for (const Room& room : model.rooms) {
                if (room.area == area.id) {
                    area.rooms.push_back(room.number);
                    forEachCellOf(room, take);
                }
            }
        }
        measureArea(area, in, cells);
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
    // A model's rooms are numbered 1, 2, ... in order, so room n is nearly
    // always at n - 1; any other list is searched.
    if (number >= 1 && static_cast<std::size_t>(number) <= model.rooms.size() &&
        model.rooms[static_cast<std::size_t>(number - 1)].number == number) {
        return &model.rooms[static_cast<std::size_t>(number - 1)];
    }
    for (const Room& room : model.rooms) {
        if (room.number == number) {
            return &room;
        }
    }
    return nullptr;
}

}  // namespace torvane::model
