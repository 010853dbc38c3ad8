// The areas that rooms sharing floor form, and the corridor networks: the
// floor outside the rooms that hangs together.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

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

// The cells of a grid of cells as a flat array, a value each.
template <typename T>
using PerCell = std::array<T, cellCount>;

// The outline of a set of cells, given as rows of bits (bit cx of rows[cy]
// is cell (cx, cy), gridRows rows), clockwise (x right, y down) from the
// top-left corner of its first cell in row order, in map units, one point
// per corner, written into `corners`. `first` is the first cell in row
// order of the set, or cellCount.
void outlineOf(const std::uint32_t* rows, std::size_t first, std::vector<Point>& corners) {
    corners.clear();
    if (first == cellCount) {
        return;
    }
    // Walk the boundary with the cells on the right hand: east along a top
    // edge, south along a right edge, west along a bottom edge, north along a
    // left edge. At each corner the four cells around it, as bits: north-west
    // 1, north-east 2, south-west 4, south-east 8; the edge in direction d
    // has the set on its right when the cell on its right is in and the one
    // on its left is not. Turning left is preferred, then straight on, then
    // right: the walk keeps to the outside of the set. The table gives the
    // direction taken from each corner for each direction come from, or -1.
    static constexpr auto turns = [] {
        constexpr int right[4] = {8, 4, 1, 2};
        constexpr int left[4] = {2, 8, 4, 1};
        std::array<std::array<std::int8_t, 4>, 16> table{};
        for (int around = 0; around < 16; ++around) {
            for (int d = 0; d < 4; ++d) {
                std::int8_t next = -1;
                for (const int turn : {3, 0, 1, 2}) {
                    const int c = (d + turn) % 4;
                    if ((around & right[c]) != 0 && (around & left[c]) == 0) {
                        next = static_cast<std::int8_t>(c);
                        break;
                    }
                }
                table[static_cast<std::size_t>(around)][static_cast<std::size_t>(d)] = next;
            }
        }
        return table;
    }();
    // The cells west and east of corner column x in row cy, bits 0 and 1;
    // none off the grid.
    auto pair = [&](int x, int cy) {
        return cy >= 0 && cy < gridRows
                   ? static_cast<unsigned>(rows[static_cast<std::size_t>(cy)] << 1 >> x) & 3u
                   : 0u;
    };
    struct Step {
        int dx, dy;
    };
    const Step steps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const Point start{static_cast<int>(first % gridColumns), static_cast<int>(first / gridColumns)};
    Point p = start;
    int d = 0;
    const std::size_t limit = 4 * cellCount + 4;
    for (std::size_t n = 0; n < limit; ++n) {
        const unsigned around = pair(p.x, p.y - 1) | pair(p.x, p.y) << 2;
        const int next = turns[around][static_cast<std::size_t>(d)];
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
}

// The 64 bits of a line from piece `from` on (those past its end clear).
std::uint64_t bitsFrom(const LineBits& bits, int from) {
    const auto word = static_cast<std::size_t>(from) / 64;
    const auto shift = static_cast<unsigned>(from) % 64;
    std::uint64_t out = bits[word] >> shift;
    if (shift != 0 && word + 1 < bits.size()) {
        out |= bits[word + 1] << (64 - shift);
    }
    return out;
}

// The cells as rows of bits: bit cx of row cy is cell (cx, cy).
static_assert(gridColumns < 32);
// An area's id and a region's number fit a cell's 16 bits: a map has no more
// rooms than records.
static_assert(FeatureList::capacity <= 32767);
using CellRows = std::array<std::uint32_t, gridRows>;
constexpr std::uint32_t wholeRow = (std::uint32_t{1} << gridColumns) - 1;

// The cells of a set that hang together, found by runs: a run is a stretch of
// cells of one row that `across` joins, and runs of neighbouring rows that
// `down` joins somewhere hang together. `across[cy]` bit cx joins cell cx of
// row cy to cell cx + 1; `down[cy]` bit cx joins (cx, cy) to (cx, cy + 1);
// both only where the two cells are in the set.
struct CellRuns {
    struct Run {
        std::uint32_t mask;  // its cells in its row
        std::uint8_t row;
        std::uint8_t from;  // its first cell
        std::uint8_t to;    // past its last cell
    };
    std::array<Run, cellCount> runs;  // row by row, west to east
    int count = 0;
    // The group of each run, numbered 0, 1, ... in the order of the groups'
    // first cells row by row.
    std::array<std::int16_t, cellCount> group;
    int groups = 0;

    void label(const CellRows& cells, const CellRows& across, const CellRows& down) {
        // Each run's parent among the runs: a group's runs lead to its first.
        std::array<std::uint16_t, cellCount> parent;
        auto root = [&](std::uint16_t r) {
            while (parent[r] != r) {
                parent[r] = parent[parent[r]];
                r = parent[r];
            }
            return r;
        };
        count = 0;
        // The run that starts at each cell of this row and of the row above
        // (read only where one starts), and where they start.
        std::array<std::array<std::uint16_t, 32>, 2> startingAt;
        std::uint32_t startsAbove = 0;
        for (int cy = 0; cy < gridRows; ++cy) {
            const std::uint32_t row = cells[static_cast<std::size_t>(cy)];
            const std::uint32_t joined = across[static_cast<std::size_t>(cy)] & row & row >> 1;
            const std::uint32_t starts = row & ~(joined << 1);
            const std::uint32_t ends = row & ~joined;
            std::array<std::uint16_t, 32>& here = startingAt[static_cast<std::size_t>(cy) % 2];
            const std::array<std::uint16_t, 32>& above =
                startingAt[static_cast<std::size_t>(cy + 1) % 2];
            const std::uint32_t meeting = cy > 0 ? down[static_cast<std::size_t>(cy - 1)] &
                                                       cells[static_cast<std::size_t>(cy - 1)] & row
                                                 : 0;
            for (std::uint32_t s = starts; s != 0; s &= s - 1) {
                const int x0 = std::countr_zero(s);
                const int x1 = std::countr_zero(ends >> x0) + x0;  // its last cell
                const std::uint32_t mask =
                    ((std::uint32_t{2} << x1) - 1) & ~((std::uint32_t{1} << x0) - 1);
                const auto r = static_cast<std::uint16_t>(count++);
                runs[r] = Run{mask, static_cast<std::uint8_t>(cy), static_cast<std::uint8_t>(x0),
                              static_cast<std::uint8_t>(x1 + 1)};
                parent[r] = r;
                here[static_cast<std::size_t>(x0)] = r;
                // Each run above that meets it where the rows are joined: the
                // one that starts last at or before the cell where they meet.
                for (std::uint32_t meets = mask & meeting; meets != 0;) {
                    const int x = std::countr_zero(meets);
                    const int start =
                        31 - std::countl_zero(startsAbove & ((std::uint32_t{2} << x) - 1));
                    const std::uint16_t a = above[static_cast<std::size_t>(start)];
                    meets &= ~runs[a].mask;
                    const std::uint16_t ra = root(a);
                    const std::uint16_t rr = root(r);
                    parent[std::max(ra, rr)] = std::min(ra, rr);
                }
            }
            startsAbove = starts;
        }
        // A run's parent is never a later run, so the group of every run
        // before it, its parent's among them, is known by then.
        groups = 0;
        for (int r = 0; r < count; ++r) {
            const auto k = static_cast<std::size_t>(r);
            const bool head = parent[k] == r;
            group[k] = head ? static_cast<std::int16_t>(groups) : group[parent[k]];
            groups += int{head};
        }
    }
};

}  // namespace

void findCorridors(MapModel& model, const std::vector<Passage>& passages, const SheetRaster& raster,
                   const EdgeLattice& lattice, const CellAreas& cellAreas) {
    // The areas' floor and the passages are no corridor; floor of a room's
    // box that is in no area (cut off from every numbered room by walls) is.
    CellRows taken = cellAreas.rows;
    for (const Passage& p : passages) {
        if (inGrid(p.cell.x, p.cell.y)) {
            taken[static_cast<std::size_t>(p.cell.y)] |= std::uint32_t{1} << p.cell.x;
        }
    }
    // The corridor cells.
    CellRows corridor{};
    for (int cy = 0; cy < gridRows; ++cy) {
        corridor[static_cast<std::size_t>(cy)] =
            raster.floorCentres(cy) & ~taken[static_cast<std::size_t>(cy)] & wholeRow;
    }
    // Neighbouring corridor cells hang together unless a drawn wall stands
    // across the middle of the edge between them. Each network is numbered
    // in the order of its first cell, row by row.
    auto open = [&](GridLine line, int t) {
        return std::uint32_t{!bitAt(lattice.bits(EdgeLattice::Walls, line), t)};
    };
    CellRows across{};
    CellRows down{};
    for (int cy = 0; cy < gridRows; ++cy) {
        const auto k = static_cast<std::size_t>(cy);
        // The middles of the cells' edges along upright and flat lines.
        const int uprightMiddle = cy * cellUnits + cellUnits / 2;
        for (std::uint32_t m = corridor[k] & corridor[k] >> 1; m != 0; m &= m - 1) {
            const int cx = std::countr_zero(m);
            across[k] |= open(GridLine{true, cx + 1}, uprightMiddle) << cx;
        }
        for (std::uint32_t m = cy + 1 < gridRows ? corridor[k] & corridor[k + 1] : 0; m != 0;
             m &= m - 1) {
            const int cx = std::countr_zero(m);
            down[k] |= open(GridLine{false, cy + 1}, cx * cellUnits + cellUnits / 2) << cx;
        }
    }
    CellRuns runs;
    runs.label(corridor, across, down);
    std::array<std::uint16_t, cellCount> sizes;
    std::fill_n(sizes.begin(), runs.groups, std::uint16_t{0});
    std::size_t count = 0;
    for (int r = 0; r < runs.count; ++r) {
        const CellRuns::Run& run = runs.runs[static_cast<std::size_t>(r)];
        sizes[static_cast<std::size_t>(runs.group[static_cast<std::size_t>(r)])] +=
            static_cast<std::uint16_t>(run.to - run.from);
        count += static_cast<std::size_t>(run.to - run.from);
    }
    model.corridorCells.reserve(count);
    for (int cy = 0; cy < gridRows; ++cy) {
        for (std::uint32_t row = corridor[static_cast<std::size_t>(cy)]; row != 0; row &= row - 1) {
            model.corridorCells.push_back(Cell{std::countr_zero(row), cy});
        }
    }
    model.corridors.reserve(static_cast<std::size_t>(runs.groups));
    for (int n = 0; n < runs.groups; ++n) {
        model.corridors.push_back(
            CorridorNetwork{networkName(static_cast<std::size_t>(n)), {}, {}, {}, {}});
        model.corridors.back().cells.reserve(sizes[static_cast<std::size_t>(n)]);
    }
    // The runs come row by row, so each network's cells do too.
    for (int r = 0; r < runs.count; ++r) {
        const CellRuns::Run& run = runs.runs[static_cast<std::size_t>(r)];
        std::vector<Cell>& cells =
            model.corridors[static_cast<std::size_t>(runs.group[static_cast<std::size_t>(r)])]
                .cells;
        for (int cx = run.from; cx < run.to; ++cx) {
            cells.push_back(Cell{cx, run.row});
        }
    }
}

CellAreas setAreas(MapModel& model, const FeatureList& features, const SheetRaster& raster,
                   const EdgeLattice& lattice, const FeatureMarks& marks) {
    // The boxes' cells, a row of cells a word.
    CellRows boxRows{};
    for (const Room& r : model.rooms) {
        const int x0 = std::clamp(r.x / cellUnits, 0, gridColumns);
        const int x1 = std::clamp((r.x + r.width) / cellUnits, 0, gridColumns);
        const std::uint32_t row = x1 > x0 ? ((std::uint32_t{1} << (x1 - x0)) - 1) << x0 : 0;
        for (int cy = std::max(r.y / cellUnits, 0);
             cy < std::min((r.y + r.height) / cellUnits, gridRows); ++cy) {
            boxRows[static_cast<std::size_t>(cy)] |= row;
        }
    }
    // The rooms' floor: the cells of their boxes whose centres show floor.
    CellRows floorRows{};
    for (int cy = 0; cy < gridRows; ++cy) {
        floorRows[static_cast<std::size_t>(cy)] =
            boxRows[static_cast<std::size_t>(cy)] & raster.floorCentres(cy);
    }
    // Neighbouring cells of room floor share floor when the edge between them
    // is open somewhere along its inner pieces, and no door, doorway or
    // opening lies there: a wall or an exit between them parts them.
    std::array<LineBits, lineSlots> passable;
    for (const bool vertical : {true, false}) {
        for (int index = 0; index < lineCount(vertical); ++index) {
            const GridLine line{vertical, index};
            const LineBits& opens = lattice.bits(EdgeLattice::Opens, line);
            const LineBits& walls = lattice.bits(EdgeLattice::Walls, line);
            const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, line);
            const LineBits& marked = marks.marked(line);
            LineBits& out = passable[static_cast<std::size_t>(lineSlot(line))];
            for (std::size_t w = 0; w < out.size(); ++w) {
                out[w] = opens[w] & ~walls[w] & ~leaves[w] & ~marked[w];
            }
        }
    }
    // Whether the edge on `line` over the cell that starts at `base` is open.
    constexpr std::uint64_t inner = (std::uint64_t{1} << (cellUnits - 2)) - 1;
    auto open = [&](GridLine line, int base) {
        return std::uint32_t{
            (bitsFrom(passable[static_cast<std::size_t>(lineSlot(line))], base + 1) & inner) != 0};
    };
    CellRows across{};
    CellRows down{};
    for (int cy = 0; cy < gridRows; ++cy) {
        const auto k = static_cast<std::size_t>(cy);
        for (std::uint32_t m = floorRows[k] & floorRows[k] >> 1; m != 0; m &= m - 1) {
            const int cx = std::countr_zero(m);
            across[k] |= open(GridLine{true, cx + 1}, cy * cellUnits) << cx;
        }
        for (std::uint32_t m = cy + 1 < gridRows ? floorRows[k] & floorRows[k + 1] : 0; m != 0;
             m &= m - 1) {
            const int cx = std::countr_zero(m);
            down[k] |= open(GridLine{false, cy + 1}, cx * cellUnits) << cx;
        }
    }
    // The pieces of floor that hang together, each a region, numbered in the
    // order of their first cell row by row.
    CellRuns runs;
    runs.label(floorRows, across, down);
    const int regions = runs.groups;
    PerCell<std::int16_t> region;
    region.fill(-1);
    // Each region's first cell: that of its first run, which is written
    // last.
    PerCell<std::uint16_t> firstCell;
    for (int r = runs.count; r-- > 0;) {
        const CellRuns::Run& run = runs.runs[static_cast<std::size_t>(r)];
        const std::int16_t id = runs.group[static_cast<std::size_t>(r)];
        firstCell[static_cast<std::size_t>(id)] =
            static_cast<std::uint16_t>(cellIndex(run.from, run.row));
        std::fill(region.begin() + static_cast<std::ptrdiff_t>(cellIndex(run.from, run.row)),
                  region.begin() + static_cast<std::ptrdiff_t>(cellIndex(run.to, run.row)), id);
    }
    // A room's floor is the region its number stands in (the number stands
    // in a corner cell of the room); failing that, the region of its first
    // cell of floor. Rooms on one region form one area. A region that holds
    // no number (floor that a later room's walls cut off from the rest of a
    // room) belongs to the room whose floor was drawn over it last.
    // The rooms are in number order, so the rooms of a number lie together.
    auto roomsNumbered = [&](int number) {
        const auto from = std::lower_bound(model.rooms.begin(), model.rooms.end(), number,
                                           [](const Room& room, int n) { return room.number < n; });
        const auto to = std::upper_bound(from, model.rooms.end(), number,
                                         [](int n, const Room& room) { return n < room.number; });
        return std::pair(from, to);
    };
    // The records of the rooms' numbers and floors, in their order, and the
    // least and the most creation order the numbers record.
    std::vector<int> roomRecords(features.size(), 0);
    std::size_t records = 0;
    int leastMade = 0;
    int mostMade = -1;
    bool anyNumber = false;
    for (const Feature& f : features) {
        if (f.kind == FeatureKind::RoomNumber) {
            leastMade = anyNumber ? std::min<int>(leastMade, f.room) : f.room;
            mostMade = anyNumber ? std::max<int>(mostMade, f.room) : f.room;
            anyNumber = true;
            roomRecords[records++] = static_cast<int>(&f - features.begin());
        } else if (f.kind == FeatureKind::RoomFloor) {
            roomRecords[records++] = static_cast<int>(&f - features.begin());
        }
    }
    roomRecords.resize(records);
    // Index into model.rooms by the creation order of the room whose number
    // was placed there, from the least creation order recorded on.
    std::vector<int> roomOfIndex(static_cast<std::size_t>(std::max(mostMade - leastMade + 1, 0)),
                                 -1);
    auto roomMade = [&](int made) {
        return made >= leastMade && made <= mostMade
                   ? roomOfIndex[static_cast<std::size_t>(made - leastMade)]
                   : -1;
    };
    // Each room's cell of its number, then its region; -1 for none.
    std::vector<int> roomAt(model.rooms.size(), -1);
    for (const int record : roomRecords) {
        const Feature& f = features.begin()[record];
        if (f.kind != FeatureKind::RoomNumber) {
            continue;
        }
        const int cx = f.x1 / cellUnits;
        const int cy = f.y1 / cellUnits;
        if (f.x1 < 0 || f.y1 < 0 || !inGrid(cx, cy)) {
            continue;
        }
        const auto [from, to] = roomsNumbered(f.number);
        for (auto r = from; r != to; ++r) {
            if (f.x1 >= r->x && f.x1 < r->x + r->width && f.y1 >= r->y && f.y1 < r->y + r->height) {
                const auto i = static_cast<std::size_t>(r - model.rooms.begin());
                roomAt[i] = static_cast<int>(cellIndex(cx, cy));
                roomOfIndex[static_cast<std::size_t>(f.room - leastMade)] = static_cast<int>(i);
            }
        }
    }
    // Rooms are in number order, so areas come in the order of their least
    // room number. A room with no floor of its own showing has an area of
    // its own, which its box stands for. By region; only the regions'
    // entries are read, so only they are set.
    PerCell<int> areaOfRegion;
    std::fill_n(areaOfRegion.begin(), regions, 0);
    // By an area's id, how many rooms it has; for an area its room's box
    // stands for, -1 - that room's index.
    std::vector<int> roomsOfArea(model.rooms.size() + 1, 0);
    int areaCount = 0;
    for (std::size_t i = 0; i < model.rooms.size(); ++i) {
        Room& room = model.rooms[i];
        int at = roomAt[i] >= 0 ? region[static_cast<std::size_t>(roomAt[i])] : -1;
        if (at < 0) {
            forEachCellOf(room, [&](int cx, int cy) {
                if (at < 0) {
                    at = region[cellIndex(cx, cy)];
                }
            });
        }
        if (at < 0) {
            room.area = ++areaCount;
            roomsOfArea[static_cast<std::size_t>(room.area)] = -1 - static_cast<int>(i);
            continue;
        }
        int& area = areaOfRegion[static_cast<std::size_t>(at)];
        if (area == 0) {
            area = ++areaCount;
        }
        room.area = area;
        ++roomsOfArea[static_cast<std::size_t>(area)];
    }
    model.areas.reserve(static_cast<std::size_t>(areaCount));
    for (int id = 1; id <= areaCount; ++id) {
        model.areas.push_back(Area{id, {}, {}, 0, true, {}, {}});
        model.areas.back().rooms.reserve(
            static_cast<std::size_t>(std::max(roomsOfArea[static_cast<std::size_t>(id)], 1)));
    }
    for (const Room& room : model.rooms) {
        model.areas[static_cast<std::size_t>(room.area - 1)].rooms.push_back(room.number);
    }
    // A region that holds no number joins the area of the room that drew its
    // floor last when a door, doorway or opening leads from it into that
    // area's floor: a closet or vestibule of that room. A region that only a
    // wall parts from that area, or that no room drew, belongs to no area:
    // the party cannot walk from the room into it.
    // The first cells of those regions, and the room (index into
    // model.rooms) whose floor was drawn over each last, or -1: only those
    // cells' entries are set.
    CellRows unnumbered{};
    PerCell<int> floorDrawnBy;
    bool anyUnnumbered = false;
    for (int r = 0; r < regions; ++r) {
        const auto k = static_cast<std::size_t>(r);
        if (areaOfRegion[k] == 0) {
            anyUnnumbered = true;
            unnumbered[firstCell[k] / gridColumns] |= std::uint32_t{1}
                                                      << (firstCell[k] % gridColumns);
            floorDrawnBy[firstCell[k]] = -1;
        }
    }
    for (std::size_t r = 0; anyUnnumbered && r < roomRecords.size(); ++r) {
        const Feature& f = features.begin()[roomRecords[r]];
        const int room = f.kind == FeatureKind::RoomFloor ? roomMade(f.room) : -1;
        if (room < 0 || f.x1 < 0 || f.y1 < 0) {
            continue;
        }
        const int x0 = f.x1 / cellUnits;
        const int x1 = std::min(f.x2 / cellUnits, gridColumns);
        const std::uint32_t row = x1 > x0 ? ((std::uint32_t{1} << (x1 - x0)) - 1) << x0 : 0;
        for (int cy = f.y1 / cellUnits; cy < f.y2 / cellUnits && cy < gridRows; ++cy) {
            for (std::uint32_t m = unnumbered[static_cast<std::size_t>(cy)] & row; m != 0;
                 m &= m - 1) {
                floorDrawnBy[cellIndex(std::countr_zero(m), cy)] = room;
            }
        }
    }
    PerCell<int> joins;  // the area a region without a number may join, or 0
    std::fill_n(joins.begin(), regions, 0);
    bool anyJoins = false;
    for (int r = 0; r < regions; ++r) {
        const auto k = static_cast<std::size_t>(r);
        const int by = areaOfRegion[k] == 0 ? floorDrawnBy[firstCell[k]] : -1;
        if (by >= 0) {
            joins[k] = model.rooms[static_cast<std::size_t>(by)].area;
            anyJoins = true;
        }
    }
    if (anyJoins) {
        PerCell<int> numbered;
        std::copy_n(areaOfRegion.begin(), regions, numbered.begin());
        for (int k = 0; k < runs.count; ++k) {
            const CellRuns::Run& run = runs.runs[static_cast<std::size_t>(k)];
            const auto r = static_cast<std::size_t>(runs.group[static_cast<std::size_t>(k)]);
            const int area = joins[r];
            if (area == 0) {
                continue;
            }
            const int cy = run.row;
            for (int cx = run.from; cx < run.to; ++cx) {
                const std::size_t c = cellIndex(cx, cy);
                // Whether the neighbour n is that area's floor and a door,
                // doorway or opening lies in the edge on `line` over the cell
                // from `base`.
                auto wayInto = [&](bool ok, std::size_t n, GridLine line, int base) {
                    constexpr std::uint64_t edge = (std::uint64_t{1} << cellUnits) - 1;
                    return ok && region[n] >= 0 &&
                           numbered[static_cast<std::size_t>(region[n])] == area &&
                           (bitsFrom(marks.marked(line), base) & edge) != 0;
                };
                if (wayInto(cx > 0, c - 1, GridLine{true, cx}, cy * cellUnits) ||
                    wayInto(cx + 1 < gridColumns, c + 1, GridLine{true, cx + 1}, cy * cellUnits) ||
                    wayInto(cy > 0, c - gridColumns, GridLine{false, cy}, cx * cellUnits) ||
                    wayInto(cy + 1 < gridRows, c + gridColumns, GridLine{false, cy + 1},
                            cx * cellUnits)) {
                    areaOfRegion[r] = area;
                }
            }
        }
    }
    // Each area's cells: the floor of its regions.
    struct Extent {
        int minX = gridColumns;
        int minY = gridRows;
        int maxX = 0;
        int maxY = 0;
        int squares = 0;
        std::size_t first = cellCount;
        // Takes in the cells x0 to before x1 of row cy.
        void add(int cy, int x0, int x1) {
            minX = std::min(minX, x0);
            minY = std::min(minY, cy);
            maxX = std::max(maxX, x1);
            maxY = std::max(maxY, cy + 1);
            first = std::min(first, cellIndex(x0, cy));
            squares += x1 - x0;
        }
    };
    std::vector<Extent> extents(model.areas.size());
    CellAreas cellAreas;
    // Only room floor is in a region, a run of a row at a time.
    for (int r = 0; r < runs.count; ++r) {
        const CellRuns::Run& run = runs.runs[static_cast<std::size_t>(r)];
        const int area =
            areaOfRegion[static_cast<std::size_t>(runs.group[static_cast<std::size_t>(r)])];
        if (area == 0) {
            continue;
        }
        std::fill(cellAreas.ids.begin() + static_cast<std::ptrdiff_t>(cellIndex(run.from, run.row)),
                  cellAreas.ids.begin() + static_cast<std::ptrdiff_t>(cellIndex(run.to, run.row)),
                  static_cast<std::int16_t>(area));
        cellAreas.rows[run.row] |= run.mask;
        extents[static_cast<std::size_t>(area - 1)].add(run.row, run.from, run.to);
    }
    std::vector<Point> corners;
    corners.reserve(64);
    // The first run of each row, from the first row of an area whose
    // outline is walked on: rowRuns[cy] to before rowRuns[cy + 1].
    std::array<int, gridRows + 1> rowRuns{};
    int rowsFound = 0;
    auto runsOfRow = [&](int cy) {
        for (; rowsFound <= cy + 1; ++rowsFound) {
            int r = rowsFound > 0 ? rowRuns[static_cast<std::size_t>(rowsFound - 1)] : 0;
            while (r < runs.count && runs.runs[static_cast<std::size_t>(r)].row < rowsFound) {
                ++r;
            }
            rowRuns[static_cast<std::size_t>(rowsFound)] = r;
        }
        return std::pair(rowRuns[static_cast<std::size_t>(cy)],
                         rowRuns[static_cast<std::size_t>(cy + 1)]);
    };
    for (Area& area : model.areas) {
        const int only = roomsOfArea[static_cast<std::size_t>(area.id)];
        Extent e = only < 0 ? Extent{} : extents[static_cast<std::size_t>(area.id - 1)];
        if (only < 0) {
            // A room with no floor of its own showing: its box stands for
            // it, its cells marked with its area's id. No cell of the box is
            // floor of a region, so only a later such box marks over it.
            CellRows rows{};
            forEachCellOf(model.rooms[static_cast<std::size_t>(-1 - only)], [&](int cx, int cy) {
                cellAreas.ids[cellIndex(cx, cy)] = static_cast<std::int16_t>(area.id);
                cellAreas.rows[static_cast<std::size_t>(cy)] |= std::uint32_t{1} << cx;
                rows[static_cast<std::size_t>(cy)] |= std::uint32_t{1} << cx;
                e.add(cy, cx, cx + 1);
            });
            outlineOf(rows.data(), e.first, corners);
        } else if (e.squares == (e.maxX - e.minX) * (e.maxY - e.minY)) {
            // Its cells fill their bounds: the outline is the bounds' four
            // corners, as the walk would find them.
            corners.assign({Point{e.minX * cellUnits, e.minY * cellUnits},
                            Point{e.maxX * cellUnits, e.minY * cellUnits},
                            Point{e.maxX * cellUnits, e.maxY * cellUnits},
                            Point{e.minX * cellUnits, e.maxY * cellUnits}});
        } else {
            // Its cells, from the runs of the rows it spans.
            CellRows rows{};
            for (int cy = e.minY; cy < e.maxY; ++cy) {
                const auto [from, to] = runsOfRow(cy);
                for (int r = from; r < to; ++r) {
                    const auto k = static_cast<std::size_t>(r);
                    if (areaOfRegion[static_cast<std::size_t>(runs.group[k])] == area.id) {
                        rows[static_cast<std::size_t>(cy)] |= runs.runs[k].mask;
                    }
                }
            }
            outlineOf(rows.data(), e.first, corners);
        }
        area.squares = e.squares;
        area.rectangular = area.squares == (e.maxX - e.minX) * (e.maxY - e.minY);
        area.outline.assign(corners.begin(), corners.end());
    }
    return cellAreas;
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
