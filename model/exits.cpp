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
    ExitFinder(const std::vector<Room>& rooms, const MapModel& model, const EdgeLattice& lattice,
               const SheetRaster& raster, const FeatureMarks& marks)
        : rooms_(rooms), model_(model), lattice_(lattice), raster_(raster), marks_(marks) {
        cellRooms_.resize(static_cast<std::size_t>(gridColumns) * gridRows);
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const Room& r = rooms[i];
            for (int cy = r.y / cellUnits; cy < (r.y + r.height) / cellUnits; ++cy) {
                for (int cx = r.x / cellUnits; cx < (r.x + r.width) / cellUnits; ++cx) {
                    cellRooms_[cellIndex(cx, cy)].push_back(static_cast<int>(i));
                }
            }
        }
    }

    struct Found {
        int room;
        Exit exit;
        std::int32_t feature;
    };

    // The exits that each room's own walls show.
    std::vector<Found> scan() const {
        std::vector<Found> found;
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

    // Whether anything lets one through the cell edge of `line` from t0 to t0 + 10.
    bool passable(GridLine line, int t0) const {
        for (int t = t0; t < t0 + cellUnits; ++t) {
            if (!onGrid(line, t)) {
                return false;
            }
            const PieceState& s = lattice_.at(line, t);
            if (marks_(line, t) != 0 || (s.piece == Piece::Open && s.floorBefore && s.floorAfter)) {
                return true;
            }
        }
        return false;
    }

    // The two rooms that a floor cell outside every room joins, when it is a
    // one-cell passage between them and leads nowhere else; else nothing.
    std::set<int> passageRooms(int cx, int cy) const {
        struct Edge {
            GridLine line;
            int t0;
            int nx;
            int ny;
        };
        const Edge edges[] = {
            {GridLine{false, cy}, cx * cellUnits, cx, cy - 1},
            {GridLine{false, cy + 1}, cx * cellUnits, cx, cy + 1},
            {GridLine{true, cx}, cy * cellUnits, cx - 1, cy},
            {GridLine{true, cx + 1}, cy * cellUnits, cx + 1, cy},
        };
        std::set<int> joined;
        for (const Edge& e : edges) {
            if (!inMap(e.nx, e.ny) || !passable(e.line, e.t0)) {
                continue;
            }
            const auto& beyond = cellRooms_[cellIndex(e.nx, e.ny)];
            if (beyond.empty()) {
                if (floorCell(raster_, e.nx, e.ny)) {
                    return {};
                }
                continue;
            }
            joined.insert(beyond.begin(), beyond.end());
        }
        return joined.size() == 2 ? joined : std::set<int>{};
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
        for (const int other : cellRooms_[cellIndex(cx, cy)]) {
            if (other == room) {
                continue;
            }
            const Room& o = rooms_[static_cast<std::size_t>(other)];
            // The room whose own wall lies here wins over one that only
            // overlaps the cell.
            const std::array<RoomWall, 4> walls = wallsOf(o);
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
        if (!floorCell(raster_, cx, cy)) {
            return nowhere;
        }
        const std::set<int> passage = passageRooms(cx, cy);
        if (passage.count(room) != 0) {
            for (const int other : passage) {
                if (other != room) {
                    return rooms_[static_cast<std::size_t>(other)].number;
                }
            }
        }
        return corridorExit;
    }

    void scanWall(int room, const RoomWall& wall, std::vector<Found>& found) const {
        std::int32_t runFeature = 0;
        int runTo = nowhere;
        int runStart = 0;
        auto close = [&](int end) {
            if (runFeature != 0 && runTo != nowhere) {
                found.push_back(
                    Found{room, Exit{wall.side, kindOf(runFeature), (runStart + end) / 2.0, runTo},
                          runFeature});
            }
        };
        for (int t = wall.from; t <= wall.to; ++t) {
            std::int32_t feature = 0;
            int to = nowhere;
            if (t < wall.to && onGrid(wall.line, t)) {
                feature = marks_(wall.line, t);
                to = feature != 0 ? leadsTo(room, wall, t) : nowhere;
            }
            if (feature != runFeature || to != runTo) {
                close(t);
                runFeature = feature;
                runTo = to;
                runStart = t;
            }
        }
    }

    const std::vector<Room>& rooms_;
    const MapModel& model_;
    const EdgeLattice& lattice_;
    const SheetRaster& raster_;
    const FeatureMarks& marks_;
    std::vector<std::vector<int>> cellRooms_;
};

int sideOrder(Side side) {
    return static_cast<int>(side);
}

}  // namespace

void setExits(std::vector<Room>& rooms, const MapModel& model, const EdgeLattice& lattice,
              const SheetRaster& raster, const FeatureMarks& marks) {
    const ExitFinder finder(rooms, model, lattice, raster, marks);
    std::vector<ExitFinder::Found> found = finder.scan();

    // An exit into a room is an exit of that room too: it leaves the other way
    // through the same door or opening.
    auto indexOf = [&](int number) {
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            if (rooms[i].number == number) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const std::size_t scanned = found.size();
    for (std::size_t i = 0; i < scanned; ++i) {
        const ExitFinder::Found f = found[i];
        if (f.exit.to == corridorExit) {
            continue;
        }
        const int other = indexOf(f.exit.to);
        const int number = rooms[static_cast<std::size_t>(f.room)].number;
        const bool returns = std::any_of(found.begin(), found.end(), [&](const auto& g) {
            return g.room == other && g.exit.to == number && g.feature == f.feature;
        });
        if (other >= 0 && !returns) {
            found.push_back(ExitFinder::Found{
                other, Exit{opposite(f.exit.side), f.exit.kind, f.exit.at, number}, f.feature});
        }
    }

    for (Room& room : rooms) {
        room.exits.clear();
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
    }
}

}  // namespace torvane::model
