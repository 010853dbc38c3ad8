// The ways out of each area: every door and opening with the area's floor on
// one side, and where it leads: the area beyond, what the far mouth of a
// one-cell passage opens onto (an area's floor or a corridor), or a
// corridor. Exits between rooms are recorded on both rooms.
#include <algorithm>
#include <bit>
#include <span>
#include <tuple>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

constexpr int nowhere = -1;

// North and south, east and west: the sides two apart.
Side opposite(Side side) {
    return static_cast<Side>((static_cast<int>(side) + 2) % 4);
}

// Whether piece t of `line` lies in the room's own wall on `side`: on the
// grid line of that side, within the room's extent along it.
bool inOwnWall(const Room& room, GridLine line, Side side, int t) {
    const bool vertical = side == Side::East || side == Side::West;
    const int at = side == Side::North   ? room.y
                   : side == Side::South ? room.y + room.height
                   : side == Side::West  ? room.x
                                         : room.x + room.width;
    const int from = vertical ? room.y : room.x;
    const int to = from + (vertical ? room.height : room.width);
    return line == GridLine{vertical, at / cellUnits} && t >= from && t < to;
}

class ExitFinder {
  public:
    ExitFinder(const std::vector<Room>& rooms, const MapModel& model,
               const std::vector<Passage>& passages, const CellAreas& cellAreas,
               const FeatureMarks& marks)
        : rooms_(rooms), model_(model), passages_(passages), cellAreas_(cellAreas), marks_(marks) {
        cellNetwork_.fill(-1);
        for (std::size_t n = 0; n < model.corridors.size(); ++n) {
            for (const Cell& c : model.corridors[n].cells) {
                cellNetwork_[cellIndex(c.x, c.y)] = static_cast<int>(n);
            }
        }
        // The rooms whose boxes hold each row and each column of cells, as
        // bits in room order: those of a cell are in both.
        roomWords_ = (rooms.size() + 63) / 64;
        holding_.assign(static_cast<std::size_t>(gridRows + gridColumns) * roomWords_, 0);
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const Room& r = rooms[i];
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            for (int cy = std::max(r.y / cellUnits, 0);
                 cy < std::min((r.y + r.height) / cellUnits, gridRows); ++cy) {
                holding_[static_cast<std::size_t>(cy) * roomWords_ + i / 64] |= bit;
            }
            for (int cx = std::max(r.x / cellUnits, 0);
                 cx < std::min((r.x + r.width) / cellUnits, gridColumns); ++cx) {
                holding_[static_cast<std::size_t>(gridRows + cx) * roomWords_ + i / 64] |= bit;
            }
        }
        // The passages of each cell.
        passageAt_.fill(-1);
        passageNext_.assign(passages.size(), -1);
        for (std::size_t k = passages.size(); k-- > 0;) {
            const Cell& c = passages[k].cell;
            if (inMap(c.x, c.y)) {
                int& first = passageAt_[cellIndex(c.x, c.y)];
                passageNext_[k] = first;
                first = static_cast<int>(k);
            }
        }
        // Each number's first room, and each area's first room.
        int largest = 0;
        for (const Room& r : rooms) {
            largest = std::max(largest, r.number);
        }
        indexOfNumber_.assign(static_cast<std::size_t>(largest) + 1, -1);
        firstOfArea_.assign(model.areas.size() + 1, -1);
        for (std::size_t i = rooms.size(); i-- > 0;) {
            if (rooms[i].number >= 0) {
                indexOfNumber_[static_cast<std::size_t>(rooms[i].number)] = static_cast<int>(i);
            }
            if (rooms[i].area > 0 &&
                static_cast<std::size_t>(rooms[i].area) < firstOfArea_.size()) {
                firstOfArea_[static_cast<std::size_t>(rooms[i].area)] = static_cast<int>(i);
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

    // The exits that the floor beside every door and opening shows: each
    // grid line's marked pieces, read from the floor on either side.
    std::vector<Found> scan() const {
        std::vector<Found> found;
        // About two exits a room are found, and a few are added the other
        // way.
        found.reserve(4 * rooms_.size());
        // A line has no more stretches than pieces.
        std::array<Stretch, std::max(mapWidth, mapHeight)> stretches;
        for (int slot = 0; slot < lineSlots; ++slot) {
            const bool vertical = slot < lineCount(true);
            const GridLine line{vertical, vertical ? slot : slot - lineCount(true)};
            const LineBits& marked = marks_.marked(line);
            std::uint64_t any = 0;
            for (const std::uint64_t w : marked) {
                any |= w;
            }
            if (any == 0) {
                continue;
            }
            const std::span<const Stretch> ofLine(stretches.data(),
                                                  stretchesOf(line, stretches.data()));
            for (const bool before : {true, false}) {
                scanSide(line, before, ofLine, found);
            }
        }
        return found;
    }

    // The area of a cell, or 0.
    int areaAt(int cx, int cy) const { return inMap(cx, cy) ? cellAreas_[cellIndex(cx, cy)] : 0; }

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

    // What the far end of a passage opens onto, for an exit from the floor of
    // `area` through its mouth at piece t of `line`, the passage's cell
    // (cx, cy) lying beyond: the room of the area whose floor lies past its
    // other mouth, corridorExit with the network there in `network`, or
    // nowhere (the same area, rock, or no passage of that cell starts on
    // `line`).
    int beyondPassage(int area, int cx, int cy, GridLine line, Side side, int t,
                      int& network) const {
        const int near = line.index * cellUnits;
        for (int p = passageAt_[cellIndex(cx, cy)]; p >= 0;
             p = passageNext_[static_cast<std::size_t>(p)]) {
            const Segment& s = passages_[static_cast<std::size_t>(p)].line;
            // A passage runs across the lines its mouths lie on.
            if (s.vertical() == line.vertical) {
                continue;
            }
            const int a = line.vertical ? s.x1 : s.y1;
            const int b = line.vertical ? s.x2 : s.y2;
            if (a != near && b != near) {
                continue;
            }
            const int far = a == near ? b : a;
            // The cell just past the far end.
            const int past = far > near ? far / cellUnits : (far + cellUnits - 1) / cellUnits - 1;
            const int fx = line.vertical ? past : cx;
            const int fy = line.vertical ? cy : past;
            if (!inMap(fx, fy)) {
                return nowhere;
            }
            if (const int beyond = areaAt(fx, fy); beyond != 0) {
                if (beyond == area) {
                    return nowhere;
                }
                const int other = roomOf(beyond, fx, fy, GridLine{line.vertical, far / cellUnits},
                                         opposite(side), t);
                return other >= 0 ? rooms_[static_cast<std::size_t>(other)].number : nowhere;
            }
            network = networkAt(fx, fy);
            return network >= 0 ? corridorExit : nowhere;
        }
        return nowhere;
    }

    // The room of `area` that an exit through piece t of `line`, leaving
    // towards `side` from the cell (cx, cy), is listed on: the area's room
    // whose own wall lies there, else one whose box holds the cell, else the
    // area's first room; -1 when the area has no room.
    int roomOf(int area, int cx, int cy, GridLine line, Side side, int t) const {
        int holding = -1;
        if (inMap(cx, cy)) {
            const std::uint64_t* row = &holding_[static_cast<std::size_t>(cy) * roomWords_];
            const std::uint64_t* column =
                &holding_[static_cast<std::size_t>(gridRows + cx) * roomWords_];
            for (std::size_t w = 0; w < roomWords_; ++w) {
                for (std::uint64_t both = row[w] & column[w]; both != 0; both &= both - 1) {
                    const int r = static_cast<int>(w * 64) + std::countr_zero(both);
                    if (rooms_[static_cast<std::size_t>(r)].area != area) {
                        continue;
                    }
                    if (inOwnWall(rooms_[static_cast<std::size_t>(r)], line, side, t)) {
                        return r;
                    }
                    if (holding < 0) {
                        holding = r;
                    }
                }
            }
        }
        if (holding >= 0) {
            return holding;
        }
        return area > 0 && static_cast<std::size_t>(area) < firstOfArea_.size()
                   ? firstOfArea_[static_cast<std::size_t>(area)]
                   : -1;
    }

    // What an exit from the floor of `area` through piece t of `line` leads
    // to, the cell (ox, oy) lying beyond: a room number, corridorExit, or
    // nowhere (the same area, rock, or off the map); the network beyond in
    // `network`.
    int leadsTo(int area, int ox, int oy, GridLine line, Side side, int t, int& network) const {
        network = -1;
        if (!inMap(ox, oy)) {
            return nowhere;
        }
        if (const int beyond = areaAt(ox, oy); beyond != 0) {
            if (beyond == area) {
                return nowhere;
            }
            const int other = roomOf(beyond, ox, oy, line, opposite(side), t);
            return other >= 0 ? rooms_[static_cast<std::size_t>(other)].number : nowhere;
        }
        if (passageAt_[cellIndex(ox, oy)] >= 0) {
            return beyondPassage(area, ox, oy, line, side, t, network);
        }
        network = networkAt(ox, oy);
        return network >= 0 ? corridorExit : nowhere;
    }

    // A stretch of a line's marked pieces, from `from` to before `to`, in one
    // cell and of one door or opening: `first` when it starts the cell's
    // share of a run of marked pieces, `last` when it ends the run.
    struct Stretch {
        int from;
        int to;
        std::int32_t feature;
        bool first;
        bool last;
    };

    // The stretches of the line, in order, put from `stretches` on: found
    // once for both its sides. Returns their count.
    std::size_t stretchesOf(GridLine line, Stretch* stretches) const {
        std::size_t count = 0;
        const std::int32_t* marks = marks_.row(line);
        LineBits firsts{};
        LineBits lasts{};
        addRunEnds(marks_.marked(line), firsts, lasts);
        forEachRun(firsts, lasts, [&](int s, int e) {
            for (int from = s; from < e;) {
                const int to = std::min(e, (from / cellUnits + 1) * cellUnits);
                int start = from;
                for (int t = from + 1; t < to; ++t) {
                    if (marks[t] != marks[start]) {
                        stretches[count++] = Stretch{start, t, marks[start], start == from, false};
                        start = t;
                    }
                }
                stretches[count++] = Stretch{start, to, marks[start], start == from, to == e};
                from = to;
            }
        });
        return count;
    }

    // The exits through `line` from the floor on its one side: before it
    // (west of an upright line, north of a flat one) or after it.
    void scanSide(GridLine line, bool before, std::span<const Stretch> stretches,
                  std::vector<Found>& found) const {
        const Side side = line.vertical ? (before ? Side::East : Side::West)
                                        : (before ? Side::South : Side::North);
        struct Run {
            std::int32_t feature = 0;
            int room = -1;
            int to = nowhere;
            int network = -1;
            int start = 0;
        } run;
        auto close = [&](int end) {
            if (run.feature != 0 && run.room >= 0 && run.to != nowhere) {
                found.push_back(Found{run.room,
                                      Exit{side, kindOf(run.feature), (run.start + end) / 2.0,
                                           run.to, run.network, run.feature},
                                      run.feature});
            }
            run = Run{};
        };
        // Where a piece leads depends only on its cell: the last cell's
        // answer is kept.
        int knownCell = -1;
        int knownRoom = -1;
        int knownTo = nowhere;
        int knownNetwork = -1;
        for (const Stretch& stretch : stretches) {
            const int from = stretch.from;
            // One door or opening into one area is one exit, whichever of
            // the area's rooms lies beyond each piece of it; within a cell
            // only the door or opening can change.
            bool starts = !stretch.first;
            if (stretch.first) {
                if (from / cellUnits != knownCell) {
                    knownCell = from / cellUnits;
                    const int across = line.index - (before ? 1 : 0);
                    const int beyond = line.index - (before ? 0 : 1);
                    const int ix = line.vertical ? across : knownCell;
                    const int iy = line.vertical ? knownCell : across;
                    const int ox = line.vertical ? beyond : knownCell;
                    const int oy = line.vertical ? knownCell : beyond;
                    const int area = areaAt(ix, iy);
                    knownRoom = area != 0 ? roomOf(area, ix, iy, line, side, from) : -1;
                    knownTo = knownRoom >= 0 ? leadsTo(area, ox, oy, line, side, from, knownNetwork)
                                             : nowhere;
                    if (knownTo == nowhere) {
                        knownNetwork = -1;
                    }
                }
                starts = stretch.feature != run.feature || knownRoom != run.room ||
                         (knownTo != run.to && !sameArea(knownTo, run.to)) ||
                         knownNetwork != run.network;
            }
            if (starts) {
                close(from);
                run = Run{stretch.feature, knownRoom, knownTo, knownNetwork, from};
            }
            if (stretch.last) {
                close(stretch.to);
            }
        }
    }

    const std::vector<Room>& rooms_;
    const MapModel& model_;
    const std::vector<Passage>& passages_;
    const CellAreas& cellAreas_;
    const FeatureMarks& marks_;
    static constexpr std::size_t cells = static_cast<std::size_t>(gridColumns) * gridRows;
    // The rooms whose boxes hold each row of cells, then each column, as
    // bits (bit i % 64 of word i / 64 room i), roomWords_ words each.
    std::size_t roomWords_ = 0;
    std::vector<std::uint64_t> holding_;
    std::array<int, cells> cellNetwork_;
    std::vector<int> passageNext_;      // by passage: the next passage on the same cell, or -1
    std::array<int, cells> passageAt_;  // the first passage of each cell, or -1
    std::vector<int> indexOfNumber_;
    std::vector<int> firstOfArea_;  // by area id: the index of its first room, or -1
};

int sideOrder(Side side) {
    return static_cast<int>(side);
}

}  // namespace

void setExits(MapModel& model, const std::vector<Passage>& passages, const CellAreas& cellAreas,
              const FeatureMarks& marks) {
    std::vector<Room>& rooms = model.rooms;
    const ExitFinder finder(rooms, model, passages, cellAreas, marks);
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
    // Each network's rooms are kept in one allocation too: as many as exits
    // found onto it at most.
    std::vector<int> ontoNetwork(model.corridors.size(), 0);
    for (const auto& f : found) {
        auto& exits = rooms[static_cast<std::size_t>(f.room)].exits;
        if (std::find(exits.begin(), exits.end(), f.exit) == exits.end()) {
            exits.push_back(f.exit);
            if (f.exit.corridor >= 0 &&
                static_cast<std::size_t>(f.exit.corridor) < ontoNetwork.size()) {
                ++ontoNetwork[static_cast<std::size_t>(f.exit.corridor)];
            }
        }
    }
    for (std::size_t n = 0; n < model.corridors.size(); ++n) {
        model.corridors[n].rooms.reserve(static_cast<std::size_t>(ontoNetwork[n]));
    }
    for (Room& room : rooms) {
        // By side, place and what they lead to. A room has a few exits: each
        // goes in behind the last one before it, so exits alike in all three
        // keep the order they were found in.
        std::vector<Exit>& exits = room.exits;
        for (std::size_t i = 1; i < exits.size(); ++i) {
            const Exit exit = exits[i];
            std::size_t at = i;
            for (; at > 0 && std::tuple(sideOrder(exit.side), exit.at, exit.to) <
                                 std::tuple(sideOrder(exits[at - 1].side), exits[at - 1].at,
                                            exits[at - 1].to);
                 --at) {
                exits[at] = exits[at - 1];
            }
            exits[at] = exit;
        }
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
    // A door or opening with the same floor on both sides, all along it, is
    // no exit: it is the area's or the corridor's it stands in. `where` is
    // set to the area's id (above 0) or to minus one minus the network's
    // index.
    const auto sameFloor = [&](const Segment& gap, int& where) {
        const bool vertical = gap.vertical();
        const int line = (vertical ? gap.x1 : gap.y1) / cellUnits;
        const int from = (vertical ? gap.y1 : gap.x1) / cellUnits;
        const int to = ((vertical ? gap.y2 : gap.x2) - 1) / cellUnits;
        where = 0;
        for (int along = from; along <= to; ++along) {
            const int bx = vertical ? line - 1 : along;
            const int by = vertical ? along : line - 1;
            const int ax = vertical ? line : along;
            const int ay = vertical ? along : line;
            int here = finder.areaAt(bx, by);
            if (here != finder.areaAt(ax, ay)) {
                return false;
            }
            if (here == 0) {
                const int network = finder.networkAt(bx, by);
                if (network < 0 || network != finder.networkAt(ax, ay)) {
                    return false;
                }
                here = -1 - network;
            }
            if (along != from && here != where) {
                return false;
            }
            where = here;
        }
        return where != 0;
    };
    int where = 0;
    for (std::size_t d = 0; d < model.doors.size(); ++d) {
        if (!sameFloor(model.doors[d].gap, where)) {
            continue;
        }
        if (where > 0 && static_cast<std::size_t>(where) <= model.areas.size()) {
            model.areas[static_cast<std::size_t>(where - 1)].doors.push_back(static_cast<int>(d));
        } else if (where < 0) {
            model.corridors[static_cast<std::size_t>(-1 - where)].doors.push_back(
                static_cast<int>(d));
        }
    }
    for (std::size_t o = 0; o < model.openings.size(); ++o) {
        if (sameFloor(model.openings[o].gap, where) && where > 0 &&
            static_cast<std::size_t>(where) <= model.areas.size()) {
            model.areas[static_cast<std::size_t>(where - 1)].openings.push_back(
                static_cast<int>(o));
        }
    }
    for (CorridorNetwork& network : model.corridors) {
        std::sort(network.rooms.begin(), network.rooms.end());
        network.areas.reserve(network.rooms.size());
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
