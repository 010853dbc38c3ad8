// The steps that build a map model, shared by the files that make it: the
// features read from the generator's records (rooms, doors, openings,
// pillars, passages) and what the picture still shows of them, the walls
// along the grid lines, the exits, the areas and the corridor networks.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/draw_list.h"
#include "generator/features.h"
#include "model/edge_lattice.h"
#include "model/map_model.h"
#include "model/sheet_raster.h"

namespace torvane::model {

// Which door or opening each piece belongs to: 0 none, 1 + index into the
// model's doors, 1 + doors + index into its openings; and the pieces that
// belong to one, as bits. Only the ids of marked pieces are ever read, so
// their storage is left as it comes and a model makes no pass over it.
class FeatureMarks {
  public:
    FeatureMarks() : ids_(new std::int32_t[pieceCount]) {}
    std::int32_t operator()(GridLine line, int t) const {
        return bitAt(marked(line), t) ? ids_[slot(line, t)] : 0;
    }
    // The line's marks from piece 0 on, line.length() of them; only those
    // of the marked pieces hold an id.
    const std::int32_t* row(GridLine line) const { return &ids_[slot(line, 0)]; }
    const LineBits& marked(GridLine line) const {
        return marked_[static_cast<std::size_t>(lineSlot(line))];
    }
    // Marks the pieces t0 to before t1 (0 <= t0 <= t1 <= line.length())
    // that are not marked yet as the door or opening `id` (above 0), a word
    // of pieces at a time.
    void setFree(GridLine line, int t0, int t1, std::int32_t id) {
        LineBits& bits = marked_[static_cast<std::size_t>(lineSlot(line))];
        std::int32_t* ids = &ids_[slot(line, 0)];
        while (t0 < t1) {
            const auto w = static_cast<std::size_t>(t0) / 64;
            const auto lo = static_cast<unsigned>(t0) % 64;
            const int n = std::min(t1 - t0, 64 - static_cast<int>(lo));
            const std::uint64_t mask = (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1)
                                       << lo;
            for (std::uint64_t free = mask & ~bits[w]; free != 0; free &= free - 1) {
                ids[w * 64 + static_cast<std::size_t>(std::countr_zero(free))] = id;
            }
            bits[w] |= mask;
            t0 += n;
        }
    }

  private:
    // The vertical lines' pieces first, line by line, then the horizontal
    // ones.
    static constexpr std::size_t verticalPieces =
        static_cast<std::size_t>(lineCount(true)) * mapHeight;
    static constexpr std::size_t pieceCount =
        verticalPieces + static_cast<std::size_t>(lineCount(false)) * mapWidth;
    static std::size_t slot(GridLine line, int t) {
        return line.vertical
                   ? static_cast<std::size_t>(line.index) * mapHeight + static_cast<std::size_t>(t)
                   : verticalPieces + static_cast<std::size_t>(line.index) * mapWidth +
                         static_cast<std::size_t>(t);
    }

    std::unique_ptr<std::int32_t[]> ids_;
    std::array<LineBits, lineSlots> marked_{};
};

// Adds the first and the last piece of every run of set bits of `bits` to
// `firsts` and `lasts`.
inline void addRunEnds(const LineBits& bits, LineBits& firsts, LineBits& lasts) {
    for (std::size_t w = 0; w < bits.size(); ++w) {
        const std::uint64_t earlier = w > 0 ? bits[w - 1] >> 63 : 0;
        const std::uint64_t later = w + 1 < bits.size() ? bits[w + 1] << 63 : 0;
        firsts[w] |= bits[w] & ~(bits[w] << 1 | earlier);
        lasts[w] |= bits[w] & ~(bits[w] >> 1 | later);
    }
}

// Calls visit(first, end) for each run whose first and last pieces are the
// bits of `firsts` and `lasts`, as addRunEnds gives them for runs that never
// overlap: the n-th first piece goes with the n-th last piece, and `end` is
// the piece past it. A last piece lies at or after its first one, so the last
// pieces are taken in order as the first pieces come.
template <typename Visit>
void forEachRun(const LineBits& firsts, const LineBits& lasts, Visit visit) {
    std::size_t lastWord = 0;
    std::uint64_t lastBits = lasts[0];
    for (std::size_t w = 0; w < firsts.size(); ++w) {
        for (std::uint64_t first = firsts[w]; first != 0; first &= first - 1) {
            while (lastBits == 0 && lastWord + 1 < lasts.size()) {
                lastBits = lasts[++lastWord];
            }
            if (lastBits == 0) {
                return;
            }
            visit(static_cast<int>(w) * 64 + std::countr_zero(first),
                  static_cast<int>(lastWord) * 64 + std::countr_zero(lastBits) + 1);
            lastBits &= lastBits - 1;
        }
    }
}

// The segment of `line` from t0 to t1.
inline Segment segmentOn(GridLine line, int t0, int t1) {
    const int at = line.index * cellUnits;
    return line.vertical ? Segment{at, t0, at, t1} : Segment{t0, at, t1, at};
}

// A short passage between the rooms of two blocks: its middle line from the
// one room's wall to the other's, and its one cell of floor.
struct Passage {
    Segment line;
    Cell cell;
};

// What the records say, kept where the picture still shows it.
struct RecordedFeatures {
    std::vector<Room> rooms;  // numbered, in number order; exits not yet set
    std::vector<Door> doors;
    std::vector<Opening> openings;  // wide openings and passage mouths
    std::vector<Passage> passages;
    std::vector<Wall> passageWalls;  // the side walls of the passages, where they show
};

// The pillars that still show. Each is painted over as floor, so that the
// opening it stands in reads as open.
std::vector<Pillar> takePillars(const kvDraw& draw, const FeatureList& features,
                                SheetRaster& raster);

// Reads the records against the picture (with the pillars taken) and marks
// the pieces of every door and opening.
RecordedFeatures readFeatures(const kvDraw& draw, const FeatureList& features,
                              const std::vector<Pillar>& pillars, const SheetRaster& raster,
                              const EdgeLattice& lattice, FeatureMarks& marks);

// The pieces of every grid line that are walls, by lineSlot.
using LinePieces = std::array<LineBits, lineSlots>;

// The walls along the grid lines: black pieces, and pieces where floor meets
// rock, outside doors and openings. A piece with floor on both sides is no
// wall, whatever lies on the line. Their pieces go to `pieces`.
std::vector<Wall> wallsOnLines(const EdgeLattice& lattice, const FeatureMarks& marks,
                               LinePieces& pieces);

// tidyWalls (wall_lines.h) of walls whose pieces on the grid lines are
// `onLines`: only the walls from `others` on can have pieces elsewhere.
// Without `onLines`, of any walls.
std::vector<Wall> tidyWalls(std::vector<Wall> walls, const LinePieces* onLines, std::size_t others);

// The area id of each cell of the grid, row by row: 0 where the cell is in
// no area; and the cells that are in one, a row of cells a word.
struct CellAreas {
    std::array<std::int16_t, static_cast<std::size_t>(gridColumns) * gridRows> ids{};
    std::array<std::uint32_t, gridRows> rows{};  // bit cx of row cy: cell (cx, cy)
    int operator[](std::size_t cell) const { return ids[cell]; }
};
static_assert(gridColumns <= 32);

// The corridor cells (floor outside every area and passage: the corridors,
// and pieces of rooms' boxes that walls cut off from every numbered room)
// and their networks; the rooms and areas they reach are filled in by
// setExits.
void findCorridors(MapModel& model, const std::vector<Passage>& passages, const SheetRaster& raster,
                   const EdgeLattice& lattice, const CellAreas& cellAreas);

// Sets every room's exits, both ways, and the rooms and areas each corridor
// network reaches. An exit is a run of a door's or opening's pieces with an
// area's floor on one side (`cellAreas`): it is that area's exit, listed on
// the room of the area whose box holds the floor there, and it leads to what
// the other side shows: another area's floor, a corridor, or through a
// passage what lies past its far mouth. A door with one area's floor on both
// sides is that area's (Area::doors), one with one network's cells on both
// sides that network's (CorridorNetwork::doors).
void setExits(MapModel& model, const std::vector<Passage>& passages, const CellAreas& cellAreas,
              const FeatureMarks& marks);

// The areas of rooms that share floor on the picture, and each room's area:
// the room floor that hangs together without a wall, door, doorway or
// opening between, read from the picture, with each room on the floor where
// its recorded number stands. Returns the area of each cell.
CellAreas setAreas(MapModel& model, const FeatureList& features, const SheetRaster& raster,
                   const EdgeLattice& lattice, const FeatureMarks& marks);

}  // namespace torvane::model
