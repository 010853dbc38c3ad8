/*
 * Turns a map's shape, its number and a level into row indices of the tables, with one
 * RandomStream made from the number and level behind each draw. The helpers take their draws from
 * that shared stream in call order, so adding, dropping or moving a draw changes what the same
 * number gives after it. Lists filtered by level hold indices into the whole tables, and a pick
 * from one is looked up in it before it is stored. Little is checked here for emptiness, as
 * readTables refuses tables that lack rows for a level.
 */
#include "contents/stocking.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "contents/random_stream.h"

namespace torvane::contents {

namespace {

// The rows of a table drawn at one level.
template <typename Rows>
std::vector<std::size_t> rowsAt(const Rows& rows, int level) {
    // Indices rather than rows: for ranges 1-3, 2-5 and 4-10, level 4 gives {1, 2}.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].levels.holds(level)) {
            at.push_back(i);
        }
    }
    return at;
}

// Gives a position in `list`, not what stands there. The list must not be empty, as no number lies
// below 0.
template <typename List>
std::size_t pick(RandomStream& random, const List& list) {
    return random.below(static_cast<std::uint32_t>(list.size()));
}

template <typename Rows>
std::size_t weighted(RandomStream& random, const Rows& rows) {
    std::uint32_t total = 0;
    for (const auto& row : rows) {
        total += static_cast<std::uint32_t>(row.weight);
    }
    // Each row owns as many rolls as its weight. Weights 3, 1 and 2 total 6; a roll of 4 drops to
    // 1, then to 0, and falls in the third row.
    std::uint32_t roll = random.below(total);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto weight = static_cast<std::uint32_t>(rows[i].weight);
        if (roll < weight) {
            return i;
        }
        roll -= weight;
    }
    return rows.size() - 1;
}

bool happens(RandomStream& random, int chance, int outOf) {
    return random.chance(static_cast<std::uint32_t>(chance), static_cast<std::uint32_t>(outOf));
}

// The part of the area that one of its squares, drawn at random, lies in:
// its third across and down of the area's bounds.
Part partOf(RandomStream& random, const std::vector<Square>& squares) {
    if (squares.empty()) {
        return Part::Middle;
    }
    // Drawing a square instead of a part favours the parts that hold more of the area, and a part
    // without squares cannot come up.
    const Square s = squares[pick(random, squares)];
    int left = s.x;
    int right = s.x;
    int top = s.y;
    int bottom = s.y;
    for (const Square& q : squares) {
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    // Both ends count, so + 1 gives the true width and keeps a one-column area from dividing by
    // zero. Multiplying first matters: for x 14 in 10 to 16, 4 * 3 / 7 is 1, where 4 / 7 would
    // already be 0.
    const int column = (s.x - left) * 3 / (right - left + 1);
    const int row = (s.y - top) * 3 / (bottom - top + 1);
    // Relies on the order of Part: row 2, column 1 gives 7, which is Part::S.
    return static_cast<Part>(row * 3 + column);
}

}  // namespace

DungeonContents stockDungeon(const MapShape& shape, std::int32_t number, int level,
                             const Tables& tables) {
    if (level < lowestLevel || level > highestLevel) {
        throw std::invalid_argument("the level must be a whole number from " +
                                    std::to_string(lowestLevel) + " to " +
                                    std::to_string(highestLevel));
    }
    RandomStream random(number, level);
    DungeonContents contents;
    contents.level = level;
    contents.namePlace = pick(random, tables.namePlaces);
    contents.nameOwner = pick(random, tables.nameOwners);

    // Six different monsters of the level, by a partial shuffle.
    std::vector<std::size_t> monsters = rowsAt(tables.monsters, level);
    for (std::size_t i = 0; i < wanderingRolls; ++i) {
        // Entries before i are settled and out of reach, so no monster repeats. With 8 monsters
        // the draws are below 8, 7, 6, 5, 4 and 3. Fewer than six would bring the range down to 0.
        const std::size_t j = i + random.below(static_cast<std::uint32_t>(monsters.size() - i));
        std::swap(monsters[i], monsters[j]);
        contents.wandering[i] = monsters[i];
    }
    // Back in table order, so that an area's draw reads the table as written.
    monsters = rowsAt(tables.monsters, level);
    const std::vector<std::size_t> traps = rowsAt(tables.traps, level);
    const std::vector<std::size_t> coins = rowsAt(tables.coins, level);
    const std::vector<std::size_t> items = rowsAt(tables.items, level);
    const std::vector<std::size_t> corridors = rowsAt(tables.corridors, level);

    contents.areas.reserve(shape.areas.size());
    for (const std::vector<Square>& squares : shape.areas) {
        AreaContents area;
        const StockingRow& stocking = tables.stocking[weighted(random, tables.stocking)];
        area.kind = stocking.kind;
        switch (area.kind) {
            case Kind::Monster:
                area.row = monsters[pick(random, monsters)];
                area.place = pick(random, tables.places);
                area.part = partOf(random, squares);
                break;
            case Kind::Trap:
                area.row = traps[pick(random, traps)];
                break;
            case Kind::Special:
                area.row = pick(random, tables.specials);
                break;
            case Kind::Empty:
                break;
        }
        // The chance belongs to the stocking row, not the kind, so two rows of one kind can differ
        // in it.
        if (happens(random, stocking.treasureInSix, 6)) {
            TreasurePick treasure;
            treasure.coins = coins[pick(random, coins)];
            if (happens(random, tables.coins[treasure.coins].itemInSix, 6)) {
                treasure.item = items[pick(random, items)];
            }
            treasure.hiding = pick(random, tables.hiding);
            area.treasure = treasure;
        }
        area.dressing = pick(random, tables.dressing);
        contents.areas.push_back(area);
    }

    // The new slots start without a value, so a door that carries nothing needs no write.
    contents.doors.resize(shape.doors.size());
    for (std::size_t i = 0; i < shape.doors.size(); ++i) {
        // The && stops before the draw for a door that can carry nothing, so such a door uses up
        // none of the stream.
        if (shape.doors[i] && happens(random, tables.door.chance, tables.door.outOf)) {
            contents.doors[i] = weighted(random, tables.doors);
        }
    }
    contents.corridors.resize(shape.corridors);
    for (std::optional<std::size_t>& corridor : contents.corridors) {
        if (happens(random, tables.corridor.chance, tables.corridor.outOf)) {
            corridor = corridors[pick(random, corridors)];
        }
    }
    return contents;
}

}  // namespace torvane::contents
