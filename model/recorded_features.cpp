// The rooms, doors, openings, pillars and passages of a map as the generator
// recorded them, each kept where the finished picture still shows it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

constexpr int blockUnits = 40;

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool inMap(int x, int y) {
    return x >= 0 && y >= 0 && x <= mapWidth && y <= mapHeight;
}

// The commands of a record, when they lie inside the list.
bool commandsInList(const kvDraw& draw, const Feature& f) {
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    return f.first + f.commands <= count;
}

// A record's segment as a stretch of a grid line: pieces [t0, t1).
struct Stretch {
    GridLine line;
    int t0;
    int t1;
};

bool stretchOf(const Feature& f, Stretch& out) {
    if (!inMap(f.x1, f.y1) || !inMap(f.x2, f.y2)) {
        return false;
    }
    if (f.x1 == f.x2 && f.y1 < f.y2 && f.x1 % cellUnits == 0) {
        out = Stretch{GridLine{true, f.x1 / cellUnits}, f.y1, f.y2};
        return true;
    }
    if (f.y1 == f.y2 && f.x1 < f.x2 && f.y1 % cellUnits == 0) {
        out = Stretch{GridLine{false, f.y1 / cellUnits}, f.x1, f.x2};
        return true;
    }
    return false;
}

bool isBlack(const kvDraw& draw, int slot) {
    return slot >= 0 && slot < std::min(draw.colorCount, kvDraw::maxColors) &&
           draw.red[slot] == 0 && draw.green[slot] == 0 && draw.blue[slot] == 0;
}

// The black strokes of a record that lie between the grid lines (a passage's
// side walls), as walls where the picture still shows them black.
void strokesBetweenLines(const kvDraw& draw, const Feature& f, const SheetRaster& raster,
                         std::vector<Wall>& walls) {
    for (int i = std::max<int>(f.first, 1); i < f.first + f.commands; ++i) {
        if (draw.code[i] != codeLine || !isBlack(draw, draw.color[i]) || draw.width[i] < 2) {
            continue;
        }
        const int x1 = draw.x[i - 1];
        const int y1 = draw.y[i - 1];
        const int x2 = draw.x[i];
        const int y2 = draw.y[i];
        const bool vertical = x1 == x2;
        if (vertical == (y1 == y2)) {
            continue;
        }
        const int across = vertical ? x1 : y1;
        const int origin = vertical ? sheetX(0) : sheetY(0);
        const int acrossMap = floorDiv(across - origin, 2);
        if (acrossMap < 0 || acrossMap > (vertical ? mapWidth : mapHeight)) {
            continue;
        }
        const int start = vertical ? sheetY(0) : sheetX(0);
        const int limit = vertical ? mapHeight : mapWidth;
        const int s0 = std::min(vertical ? y1 : x1, vertical ? y2 : x2);
        const int s1 = std::max(vertical ? y1 : x1, vertical ? y2 : x2);
        // The stroke's line of the sheet, read straight from its words: the
        // model's sheet keeps the lines of every passage's strokes whole (and
        // none off the sheet, where nothing shows).
        const SheetRaster::Line kept = vertical ? raster.down(across) : raster.across(across);
        if (kept.words == nullptr) {
            continue;
        }
        const int size = vertical ? SheetRaster::height : SheetRaster::width;
        auto shows = [&](int along) {
            return along >= 0 && along < size &&
                   kept.at(along) == static_cast<unsigned>(Ink::Black);
        };
        for (int p = s0; p <= s1; ++p) {
            if (!shows(p)) {
                continue;
            }
            int q = p;
            while (q + 1 <= s1 && shows(q + 1)) {
                ++q;
            }
            const int t0 = std::max(-floorDiv(-(p - start), 2), 0);
            const int t1 = std::min(floorDiv(q - start, 2), limit);
            if (t1 > t0) {
                walls.push_back(Wall{vertical ? Segment{acrossMap, t0, acrossMap, t1}
                                              : Segment{t0, acrossMap, t1, acrossMap},
                                     WallKind::Drawn});
            }
            p = q;
        }
    }
}

// Calls visit(w, mask) for each word w of a line's bits that holds pieces
// t0 to before t1 (0 <= t0 < t1 <= the line's length), `mask` the bits of
// those pieces in it.
template <typename Visit>
void forEachWordOf(int t0, int t1, Visit visit) {
    for (int w = t0 / 64; w * 64 < t1; ++w) {
        const int lo = std::max(t0 - w * 64, 0);
        const int hi = std::min(t1 - w * 64, 64);
        const std::uint64_t ones =
            hi - lo == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi - lo)) - 1;
        visit(static_cast<std::size_t>(w), ones << lo);
    }
}

}  // namespace

std::vector<Pillar> takePillars(const kvDraw& draw, const FeatureList& features,
                                SheetRaster& raster) {
    std::vector<Pillar> pillars;
    for (const Feature& f : features) {
        if (f.kind != FeatureKind::Pillar || !commandsInList(draw, f) || !inMap(f.x1, f.y1)) {
            continue;
        }
        const int x = sheetX(f.x1);
        const int y = sheetY(f.y1);
        const bool standsFree =
            raster.at(x, y) == Ink::Black && raster.at(x - 2, y) == Ink::Floor &&
            raster.at(x + 2, y) == Ink::Floor && raster.at(x, y - 2) == Ink::Floor &&
            raster.at(x, y + 2) == Ink::Floor;
        if (standsFree) {
            pillars.push_back(Pillar{f.x1, f.y1});
        }
    }
    for (const Pillar& p : pillars) {
        const int x = sheetX(p.x);
        const int y = sheetY(p.y);
        raster.fill(x - 1, y - 1, x + 2, y + 2, Ink::Floor);
    }
    return pillars;
}

RecordedFeatures readFeatures(const kvDraw& draw, const FeatureList& features,
                              const std::vector<Pillar>& pillars, const SheetRaster& raster,
                              const EdgeLattice& lattice, FeatureMarks& marks) {
    RecordedFeatures out;

    // Rooms: made with their floors; numbered unless erased.
    struct Made {
        int x = 0;  // the room's bounds
        int y = 0;
        int width = 0;
        int height = 0;
        int number = 0;
        bool made = false;
        bool erased = false;
    };
    // By the room's place in the generator's order.
    std::vector<Made> made;
    made.reserve(64);
    // Doors: one per gap (a later door on the same gap is drawn over the
    // earlier one). A gap is looked for among the known ones only where one
    // starts already.
    std::vector<Stretch> gaps;
    gaps.reserve(features.size());
    std::array<LineBits, lineSlots> starts{};
    // The openings and passages, read after the doors.
    std::vector<const Feature*> openings;
    openings.reserve(features.size());
    // One pass over the records sorts them out.
    for (const Feature& f : features) {
        if (!commandsInList(draw, f)) {
            continue;
        }
        switch (f.kind) {
            case FeatureKind::RoomFloor:
            case FeatureKind::RoomErased:
            case FeatureKind::RoomNumber: {
                if (f.room < 0) {
                    break;
                }
                if (static_cast<std::size_t>(f.room) >= made.size()) {
                    made.resize(static_cast<std::size_t>(f.room) + 1);
                }
                Made& m = made[static_cast<std::size_t>(f.room)];
                if (f.kind == FeatureKind::RoomFloor) {
                    if (inMap(f.x1, f.y1) && inMap(f.x2, f.y2) && f.x1 < f.x2 && f.y1 < f.y2) {
                        m = Made{f.x1, f.y1, f.x2 - f.x1, f.y2 - f.y1, 0, true, false};
                    }
                } else if (f.kind == FeatureKind::RoomErased) {
                    m.erased = m.erased || m.made;
                } else if (m.made) {
                    m.number = f.number;
                }
                break;
            }
            case FeatureKind::Door:
            case FeatureKind::DoorLeaf: {
                Stretch s{};
                if (!stretchOf(f, s)) {
                    break;
                }
                LineBits& startsOnLine = starts[static_cast<std::size_t>(lineSlot(s.line))];
                const bool known = bitAt(startsOnLine, s.t0) &&
                                   std::any_of(gaps.begin(), gaps.end(), [&](const Stretch& g) {
                                       return g.line == s.line && g.t0 == s.t0 && g.t1 == s.t1;
                                   });
                if (!known) {
                    gaps.push_back(s);
                    startsOnLine[static_cast<std::size_t>(s.t0) / 64] |=
                        std::uint64_t{1} << (static_cast<unsigned>(s.t0) % 64);
                }
                break;
            }
            case FeatureKind::Opening:
            case FeatureKind::PillaredOpening:
            case FeatureKind::Passage:
                openings.push_back(&f);
                break;
            default:
                break;
        }
    }
    // In number order, rooms of one number in the generator's order: each
    // room's number and place in one word, sorted. Numbers and places both
    // fit in 16 bits.
    std::vector<std::uint32_t> order;
    order.reserve(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        if (m.made && !m.erased && m.number > 0) {
            order.push_back(static_cast<std::uint32_t>(m.number) << 16 |
                            static_cast<std::uint32_t>(i));
        }
    }
    std::sort(order.begin(), order.end());
    out.rooms.reserve(order.size());
    for (const std::uint32_t key : order) {
        const Made& m = made[key & 0xffffu];
        Room& room = out.rooms.emplace_back();
        room.number = m.number;
        room.x = m.x;
        room.y = m.y;
        room.width = m.width;
        room.height = m.height;
        room.blockColumn = m.x / blockUnits;
        room.blockRow = m.y / blockUnits;
    }

    // Each door is kept as a closed door while its leaf shows, as a doorway
    // while its gap shows open between walls, and left out otherwise.
    auto isWall = [&](GridLine line, int t) {
        return onGrid(line, t) && lattice.at(line, t).piece == Piece::Wall;
    };
    for (const Stretch& gap : gaps) {
        // A piece is a wall before a leaf, and a leaf before open floor.
        const LineBits& walls = lattice.bits(EdgeLattice::Walls, gap.line);
        const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, gap.line);
        const LineBits& opens = lattice.bits(EdgeLattice::Opens, gap.line);
        const LineBits& marked = marks.marked(gap.line);
        bool anyLeaf = false;
        bool leafOrOpen = true;
        bool allOpen = true;
        bool free = true;
        forEachWordOf(gap.t0, gap.t1, [&](std::size_t w, std::uint64_t mask) {
            const std::uint64_t leaf = leaves[w] & ~walls[w];
            const std::uint64_t open = opens[w] & ~walls[w] & ~leaves[w];
            anyLeaf = anyLeaf || (leaf & mask) != 0;
            leafOrOpen = leafOrOpen && ((leaf | open) & mask) == mask;
            allOpen = allOpen && (open & mask) == mask;
            free = free && (marked[w] & mask) == 0;
        });
        const bool closed = anyLeaf && leafOrOpen;
        const bool doorway = allOpen && isWall(gap.line, gap.t0 - 1) && isWall(gap.line, gap.t1);
        if (!free || !(closed || doorway)) {
            continue;
        }
        out.doors.push_back(Door{segmentOn(gap.line, gap.t0, gap.t1), closed});
        marks.setFree(gap.line, gap.t0, gap.t1, static_cast<std::int32_t>(out.doors.size()));
    }

    // Openings: the recorded gap where it still shows open; a passage's two
    // mouths, the open stretch of the room's wall between its side walls.
    const auto doorCount = static_cast<std::int32_t>(out.doors.size());
    // A piece is open between floor on both sides where it is no wall, no
    // leaf and no door's or opening's yet.
    auto addOpening = [&](GridLine line, int t0, int t1, bool pillared) {
        if (line.index < 0 || line.index >= lineCount(line.vertical)) {
            return;
        }
        int lo = t1;
        int hi = t0;
        int open = 0;
        const LineBits& walls = lattice.bits(EdgeLattice::Walls, line);
        const LineBits& leaves = lattice.bits(EdgeLattice::Leaves, line);
        const LineBits& opens = lattice.bits(EdgeLattice::Opens, line);
        const LineBits& before = lattice.bits(EdgeLattice::FloorBefore, line);
        const LineBits& after = lattice.bits(EdgeLattice::FloorAfter, line);
        const LineBits& marked = marks.marked(line);
        const int from = std::max(t0, 0);
        const int to = std::min(t1, line.length());
        if (from < to) {
            forEachWordOf(from, to, [&](std::size_t w, std::uint64_t mask) {
                const std::uint64_t bits =
                    opens[w] & ~walls[w] & ~leaves[w] & before[w] & after[w] & ~marked[w] & mask;
                if (bits != 0) {
                    const int base = static_cast<int>(w) * 64;
                    lo = std::min(lo, base + std::countr_zero(bits));
                    hi = std::max(hi, base + 64 - std::countl_zero(bits));
                    open += std::popcount(bits);
                }
            });
        }
        if (2 * open <= t1 - t0) {
            return;
        }
        out.openings.push_back(Opening{segmentOn(line, lo, hi), pillared});
        const auto id = doorCount + static_cast<std::int32_t>(out.openings.size());
        marks.setFree(line, lo, hi, id);
    };
    for (const Feature* opening : openings) {
        const Feature& f = *opening;
        Stretch s{};
        if ((f.kind == FeatureKind::Opening || f.kind == FeatureKind::PillaredOpening) &&
            stretchOf(f, s)) {
            const int at = s.line.index * cellUnits;
            const bool withPillars =
                std::any_of(pillars.begin(), pillars.end(), [&](const Pillar& p) {
                    const int across = s.line.vertical ? p.x : p.y;
                    const int along = s.line.vertical ? p.y : p.x;
                    return across == at && along >= s.t0 && along <= s.t1;
                });
            addOpening(s.line, s.t0, s.t1, withPillars);
        } else if (f.kind == FeatureKind::Passage && inMap(f.x1, f.y1) && inMap(f.x2, f.y2)) {
            const bool vertical = f.x1 == f.x2;
            // The passage runs across the gap; its mouths lie on the walls at
            // its two ends, four units to either side of its middle.
            const int middle = vertical ? f.x1 : f.y1;
            for (const int end : {vertical ? f.y1 : f.x1, vertical ? f.y2 : f.x2}) {
                if (end % cellUnits != 0) {
                    continue;
                }
                addOpening(GridLine{!vertical, end / cellUnits}, middle - 4, middle + 4, false);
            }
            out.passages.push_back(
                Passage{Segment{f.x1, f.y1, f.x2, f.y2},
                        vertical ? Cell{f.x1 / cellUnits, (f.y1 + f.y2) / (2 * cellUnits)}
                                 : Cell{(f.x1 + f.x2) / (2 * cellUnits), f.y1 / cellUnits}});
            strokesBetweenLines(draw, f, raster, out.passageWalls);
        }
    }
    return out;
}

}  // namespace torvane::model
