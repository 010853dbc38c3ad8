// The ways out of each room: every door and opening in a room's walls, and
// where it leads: the room beyond, the room at the far end of a one-cell
// passage, or a corridor. Exits between rooms are recorded on both rooms.
#include <algorithm>
#include <set>
#include <tuple>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

constexpr int nowhere = -1;

Side opposite(Side side) {
    switch (side) {
        case Side::North:
            return Side::South;
        case Side::East:
            return Side::West;
        case Side::South:
            return Side::North;
        case Side::West:
            break;
    }
    return Side::East;
}

class ExitFinder {
  public:
    ExitFinder(const std::vector<Room>& rooms, const MapModel& model,
               const std::vector<Passage>& passages, const FeatureMarks& marks)
        : rooms_(rooms), model_(model), marks_(marks) {
        cellNetwork_.fill(-1);
        for (std::size_t n = 0; n < model.corridors.size(); ++n) {
            for (const Cell& c : model.corridors[n].cells) {
                cellNetwork_[cellIndex(c.x, c.y)] = static_cast<int>(n);
            }
        }
        // The rooms of each cell, in room order: counted, then placed.
        cellStart_.fill(0);
        auto forEachCell = [&](const Room& r, auto visit) {
            for (int cy = r.y / cellUnits; cy < (r.y + r.height) / cellUnits; ++cy) {
                for (int cx = r.x / cellUnits; cx < (r.x + r.width) / cellUnits; ++cx) {
                    visit(cellIndex(cx, cy));
                }
            }
        };
        for (const Room& r : rooms) {
            forEachCell(r, [&](std::size_t c) { ++cellStart_[c + 1]; });
        }
        for (std::size_t c = 0; c < cells; ++c) {
            cellStart_[c + 1] += cellStart_[c];
        }
        cellRooms_.resize(static_cast<std::size_t>(cellStart_[cells]));
        std::array<int, cells> placed;
        std::copy(cellStart_.begin(), cellStart_.end() - 1, placed.begin());
        walls_.reserve(rooms.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            forEachCell(rooms[i], [&](std::size_t c) {
                cellRooms_[static_cast<std::size_t>(placed[c]++)] = static_cast<int>(i);
            });
            walls_.push_back(wallsOf(rooms[i]));
            const Room& r = rooms[i];
            aligned_ = aligned_ && r.x % cellUnits == 0 && r.y % cellUnits == 0 &&
                       r.width % cellUnits == 0 && r.height % cellUnits == 0;
        }
        // The first two rooms (by index) whose walls each passage's ends lie
        // on, and the passages of each cell.
        passageAt_.fill(-1);
        passageEnds_.resize(passages.size());
        for (std::size_t k = passages.size(); k-- > 0;) {
            const Passage& p = passages[k];
            PassageEnds& ends = passageEnds_[k];
            const bool vertical = p.line.x1 == p.line.x2;
            const int along = vertical ? p.line.x1 : p.line.y1;
            std::size_t found = 0;
            for (std::size_t i = 0; i < rooms.size() && found < ends.rooms.size(); ++i) {
                for (const RoomWall& w : walls_[i]) {
                    const int at = w.line.index * cellUnits;
                    const bool atEnd =
                        vertical ? !w.line.vertical && (at == p.line.y1 || at == p.line.y2)
                                 : w.line.vertical && (at == p.line.x1 || at == p.line.x2);
                    if (atEnd && along > w.from && along < w.to) {
                        ends.rooms[found++] = static_cast<int>(i);
                        break;
                    }
                }
            }
            if (inMap(p.cell.x, p.cell.y)) {
                int& first = passageAt_[cellIndex(p.cell.x, p.cell.y)];
                ends.next = first;
                first = static_cast<int>(k);
            }
        }
        // Each number's first room.
        int largest = 0;
        for (const Room& r : rooms) {
            largest = std::max(largest, r.number);
        }
        indexOfNumber_.assign(static_cast<std::size_t>(largest) + 1, -1);
        for (std::size_t i = rooms.size(); i-- > 0;) {
            if (rooms[i].number >= 0) {
                indexOfNumber_[static_cast<std::size_t>(rooms[i].number)] = static_cast<int>(i);
            }
        }
    }

    // The index of the first room with that number, or -1.
    int indexOf(int number) const {
        return number >= 0 && static_cast<std::size_t>(number) < indexOfNumber_.size()
                   ? indexOfNumber_[static_cast<std::size_t>(number)]
                   : -1;
    }

    struct Found {
        int room;
        Exit exit;
        std::int32_t feature;
    };

    // Whether two rooms (by number) lie in one area.
    bool sameArea(int a, int b) const {
        if (a <= 0 || b <= 0) {
            return false;
        }
        const int ra = indexOf(a);
        const int rb = indexOf(b);
        return ra >= 0 && rb >= 0 &&
               rooms_[static_cast<std::size_t>(ra)].area ==
                   rooms_[static_cast<std::size_t>(rb)].area;
    }

    // The corridor network of a cell, or -1.
    int networkAt(int cx, int cy) const {
        return inMap(cx, cy) ? cellNetwork_[cellIndex(cx, cy)] : -1;
    }

    // The exits that each room's own walls show.
    std::vector<Found> scan() const {
        std::vector<Found> found;
        // About two exits a room are found, and as many are added the other
        // way.
        found.reserve(4 * rooms_.size());
        for (std::size_t r = 0; r < rooms_.size(); ++r) {
            for (const RoomWall& wall : wallsOf(rooms_[r])) {
                scanWall(static_cast<int>(r), wall, found);
            }
        }
        return found;
    }

  private:
    static bool inMap(int cx, int cy) {
        return cx >= 0 && cy >= 0 && cx < gridColumns && cy < gridRows;
    }
    static std::size_t cellIndex(int cx, int cy) {
        return static_cast<std::size_t>(cy) * gridColumns + static_cast<std::size_t>(cx);
    }

    ExitKind kindOf(std::int32_t feature) const {
        const auto doors = static_cast<std::int32_t>(model_.doors.size());
        if (feature <= doors) {
            return model_.doors[static_cast<std::size_t>(feature - 1)].closed ? ExitKind::Door
                                                                              : ExitKind::Doorway;
        }
        return model_.openings[static_cast<std::size_t>(feature - 1 - doors)].pillars
                   ? ExitKind::Pillars
                   : ExitKind::Opening;
    }

    // The room at the far end of the passage whose cell is (cx, cy), seen
    // from `room`; nowhere when the cell is no passage's.
    int acrossPassage(int room, int cx, int cy) const {
        for (int p = passageAt_[cellIndex(cx, cy)]; p >= 0;
             p = passageEnds_[static_cast<std::size_t>(p)].next) {
            for (const int end : passageEnds_[static_cast<std::size_t>(p)].rooms) {
                if (end >= 0 && end != room) {
                    return rooms_[static_cast<std::size_t>(end)].number;
                }
            }
        }
        return nowhere;
    }

    // Where the piece t of the room's wall leads: a room number,
    // corridorExit, or nowhere (rock, or off the map).
    int leadsTo(int room, const RoomWall& wall, int t) const {
        const Room& r = rooms_[static_cast<std::size_t>(room)];
        int cx = t / cellUnits;
        int cy = t / cellUnits;
        switch (wall.side) {
            case Side::North:
                cy = r.y / cellUnits - 1;
                break;
            case Side::South:
                cy = (r.y + r.height) / cellUnits;
                break;
            case Side::West:
                cx = r.x / cellUnits - 1;
                break;
            case Side::East:
                cx = (r.x + r.width) / cellUnits;
                break;
        }
        if (!inMap(cx, cy)) {
            return nowhere;
        }
        int best = nowhere;
        const std::size_t cell = cellIndex(cx, cy);
        for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            const int other = cellRooms_[static_cast<std::size_t>(k)];
            if (other == room) {
                continue;
            }
            const Room& o = rooms_[static_cast<std::size_t>(other)];
            // The room whose own wall lies here wins over one that only
            // overlaps the cell.
            const std::array<RoomWall, 4>& walls = walls_[static_cast<std::size_t>(other)];
            const bool facing = std::any_of(walls.begin(), walls.end(), [&](const RoomWall& w) {
                return w.line == wall.line && w.side == opposite(wall.side) && t >= w.from &&
                       t < w.to;
            });
            if (facing) {
                return o.number;
            }
            if (best == nowhere || o.number < best) {
                best = o.number;
            }
        }
        if (best != nowhere) {
            return best;
        }
        if (const int across = acrossPassage(room, cx, cy); across != nowhere) {
            return across;
        }
        return networkAt(cx, cy) >= 0 ? corridorExit : nowhere;
    }

    // The corridor network beyond piece t of the room's wall, or -1.
    int networkBeyond(const RoomWall& wall, int room, int t) const {
        const Room& r = rooms_[static_cast<std::size_t>(room)];
        switch (wall.side) {
            case Side::North:
                return networkAt(t / cellUnits, r.y / cellUnits - 1);
            case Side::South:
                return networkAt(t / cellUnits, (r.y + r.height) / cellUnits);
            case Side::West:
                return networkAt(r.x / cellUnits - 1, t / cellUnits);
            case Side::East:
                break;
        }
        return networkAt((r.x + r.width) / cellUnits, t / cellUnits);
    }

    void scanWall(int room, const RoomWall& wall, std::vector<Found>& found) const {
        std::int32_t runFeature = 0;
        int runTo = nowhere;
        int runStart = 0;
        auto close = [&](int end) {
            if (runFeature != 0 && runTo != nowhere) {
                const double at = (runStart + end) / 2.0;
                const int network =
                    runTo == corridorExit ? networkBeyond(wall, room, (runStart + end) / 2) : -1;
                found.push_back(
                    Found{room, Exit{wall.side, kindOf(runFeature), at, runTo, network, runFeature},
                          runFeature});
            }
        };
        // Where a piece leads depends only on its cell when every room lies
        // on the grid lines: the last cell's answer is kept.
        int knownCell = -1;
        int knownTo = nowhere;
        if (!onGrid(wall.line, 0)) {
            return;
        }
        // Only the pieces of doors and openings lead anywhere: each run of
        // them is read piece by piece, and the piece after it closes the exit
        // that runs up to it.
        const std::int32_t* marks = marks_.row(wall.line);
        const LineBits& marked = marks_.marked(wall.line);
        const int end = std::min(wall.to, wall.line.length());
        for (int s = nextSet(marked, std::max(wall.from, 0), end); s < end;) {
            const int e = nextClear(marked, s, end);
            for (int t = s; t < e; ++t) {
                const std::int32_t feature = marks[t];
                int to = nowhere;
                if (!aligned_) {
                    to = leadsTo(room, wall, t);
                } else if (t / cellUnits == knownCell) {
                    to = knownTo;
                } else {
                    to = leadsTo(room, wall, t);
                    knownCell = t / cellUnits;
                    knownTo = to;
                }
                // One door or opening into one area is one exit, whichever of
                // the area's rooms lies beyond each piece of it.
                if (feature != runFeature || (to != runTo && !sameArea(to, runTo))) {
                    close(t);
                    runFeature = feature;
                    runTo = to;
                    runStart = t;
                }
            }
            close(e);
            runFeature = 0;
            runTo = nowhere;
            s = nextSet(marked, e, end);
        }
    }

    const std::vector<Room>& rooms_;
    const MapModel& model_;
    const FeatureMarks& marks_;
    static constexpr std::size_t cells = static_cast<std::size_t>(gridColumns) * gridRows;
    // The rooms of cell c: cellRooms_[cellStart_[c]] to before cellStart_[c + 1].
    std::array<int, cells + 1> cellStart_;
    std::vector<int> cellRooms_;
    std::array<int, cells> cellNetwork_;
    std::vector<std::array<RoomWall, 4>> walls_;  // each room's walls
    struct PassageEnds {
        std::array<int, 2> rooms{-1, -1};
        int next = -1;  // the next passage on the same cell
    };
    std::vector<PassageEnds> passageEnds_;
    std::array<int, cells> passageAt_;  // the first passage of each cell, or -1
    std::vector<int> indexOfNumber_;
    bool aligned_ = true;  // every room's bounds lie on the grid lines
};

int sideOrder(Side side) {
    return static_cast<int>(side);
}

}  // namespace

void setExits(MapModel& model, const std::vector<Passage>& passages, const EdgeLattice&,
              const SheetRaster&, const FeatureMarks& marks) {
    std::vector<Room>& rooms = model.rooms;
    const ExitFinder finder(rooms, model, passages, marks);
    std::vector<ExitFinder::Found> found = finder.scan();

    // An exit into a room is an exit of that room too: it leaves the other way
    // through the same door or opening.
    auto indexOf = [&](int number) { return finder.indexOf(number); };
    // The exits found of each room, as a list through their places in
    // `found`: the last found of each room, and before each the one found
    // before it of its room.
    std::vector<int> lastOf(rooms.size(), -1);
    std::vector<int> before;
    before.reserve(found.capacity());
    for (std::size_t i = 0; i < found.size(); ++i) {
        int& last = lastOf[static_cast<std::size_t>(found[i].room)];
        before.push_back(last);
        last = static_cast<int>(i);
    }
    const std::size_t scanned = found.size();
    for (std::size_t i = 0; i < scanned; ++i) {
        const ExitFinder::Found f = found[i];
        if (f.exit.to == corridorExit) {
            continue;
        }
        const int other = indexOf(f.exit.to);
        const int number = rooms[static_cast<std::size_t>(f.room)].number;
        // The way back passes the same door or opening, or the other mouth
        // of the same passage (which lies across from it, at the same place).
        if (other < 0) {
            continue;
        }
        int& lastOfOther = lastOf[static_cast<std::size_t>(other)];
        bool returns = false;
        for (int k = lastOfOther; k >= 0 && !returns; k = before[static_cast<std::size_t>(k)]) {
            const ExitFinder::Found& g = found[static_cast<std::size_t>(k)];
            returns =
                g.exit.to == number &&
                (g.feature == f.feature || (g.exit.kind == f.exit.kind && g.exit.at == f.exit.at));
        }
        if (!returns) {
            before.push_back(lastOfOther);
            lastOfOther = static_cast<int>(found.size());
            found.push_back(ExitFinder::Found{
                other, Exit{opposite(f.exit.side), f.exit.kind, f.exit.at, number, -1, f.feature},
                f.feature});
        }
    }

    // Each room's exits are kept in one allocation: as many as were found of
    // it at most.
    std::vector<int> foundCount(rooms.size(), 0);
    for (const auto& f : found) {
        ++foundCount[static_cast<std::size_t>(f.room)];
    }
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        rooms[r].exits.clear();
        rooms[r].exits.reserve(static_cast<std::size_t>(foundCount[r]));
    }
    for (const auto& f : found) {
        auto& exits = rooms[static_cast<std::size_t>(f.room)].exits;
        if (std::find(exits.begin(), exits.end(), f.exit) == exits.end()) {
            exits.push_back(f.exit);
        }
    }
    for (Room& room : rooms) {
        std::sort(room.exits.begin(), room.exits.end(), [](const Exit& a, const Exit& b) {
            return std::tuple(sideOrder(a.side), a.at, a.to) <
                   std::tuple(sideOrder(b.side), b.at, b.to);
        });
        for (const Exit& e : room.exits) {
            if (e.corridor >= 0 && static_cast<std::size_t>(e.corridor) < model.corridors.size()) {
                std::vector<int>& reached =
                    model.corridors[static_cast<std::size_t>(e.corridor)].rooms;
                if (std::find(reached.begin(), reached.end(), room.number) == reached.end()) {
                    reached.push_back(room.number);
                }
            }
        }
    }
    for (CorridorNetwork& network : model.corridors) {
        std::sort(network.rooms.begin(), network.rooms.end());
        for (const int number : network.rooms) {
            if (const int i = finder.indexOf(number); i >= 0) {
                network.areas.push_back(rooms[static_cast<std::size_t>(i)].area);
            }
        }
        std::sort(network.areas.begin(), network.areas.end());
        network.areas.erase(std::unique(network.areas.begin(), network.areas.end()),
                            network.areas.end());
    }
}

}  // namespace torvane::model
