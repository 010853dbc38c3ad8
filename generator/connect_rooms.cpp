// Phases 4 to 9: the rooms and blocks connected, in a fixed order of calls;
// the operations they call draw from the one random sequence.
#include "generator/joins_walkers.h"
#include "generator/map_helpers.h"
#include "generator/phases.h"
#include "generator/walls_doors.h"

namespace torvane {

void openSharedWalls(Generation& gen, DungeonTables& tables) {
    tables.adjoinCount.fill(0);
    // Every pair of rooms in side-by-side or stacked blocks, the left or upper
    // room first; each pair's wall is opened whether or not it counts. The
    // counts draw nothing and the openings read no count, so each pair is
    // counted and opened in one step; pairs whose bounds do not meet do
    // neither.
    const auto pairWith = [&](Block block, Block other, const Room& a) {
        const std::int32_t n = tables.blockRoomCount[other];
        for (std::int32_t j = 0; j < n; ++j) {
            const Room& b = tables.room(other, j);
            if (!roomBoundsMeet(a, b)) {
                continue;
            }
            if (roomsAdjoin(a, b)) {
                ++tables.adjoinCount[block];
                ++tables.adjoinCount[other];
            }
            openSharedWall(gen, a, b);
        }
    };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            for (std::int32_t i = 0; i < tables.blockRoomCount[{c, r}]; ++i) {
                const Room& a = tables.room({c, r}, i);
                if (c < blockColumns - 1) {
                    pairWith({c, r}, {c + 1, r}, a);
                }
                if (r < blockRows - 1) {
                    pairWith({c, r}, {c, r + 1}, a);
                }
            }
        }
    }
}

void doorRoomsWithinBlocks(Generation& gen, const DungeonTables& tables) {
    // All doors toward the previous room, over the whole map, before all doors
    // toward the next.
    for (const std::int32_t step : {-1, 1}) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t r = 0; r < blockRows; ++r) {
                const std::int32_t n = tables.blockRoomCount[{c, r}];
                const std::int32_t first = step < 0 ? 1 : 0;
                const std::int32_t last = step < 0 ? n - 1 : n - 2;
                for (std::int32_t j = first; j <= last; ++j) {
                    doorToNeighbour(gen, tables.room({c, r}, j), step);
                }
            }
        }
    }
}

void joinNeighbourBlocks(Generation& gen, DungeonTables& tables) {
    const auto join = [&](Block block, Block other) {
        if (joinBlocks(gen, tables.roomsOf(block), tables.roomsOf(other))) {
            ++tables.links[block];
            ++tables.links[other];
        }
    };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            if (c < blockColumns - 1) {
                join({c, r}, {c + 1, r});
            }
            if (r < blockRows - 1) {
                join({c, r}, {c, r + 1});
            }
        }
    }
}

void layBlockCorridors(Generation& gen, DungeonTables& tables) {
    Path& junctions = tables.junctions;
    junctions.reset();
    // A corridor from the junction cell (4c + 1, 4r + 1) of one empty block to
    // that of its empty neighbour; both end cells become junctions ("+"),
    // written after the corridor's own mark.
    const auto corridor = [&](Block from, Block to, std::int32_t mark) {
        const std::int32_t first = gen.draw.commandCount;
        drawMapLine(gen, 40 * from.c + 15, 40 * from.r + 15, 40 * to.c + 15, 40 * to.r + 15,
                    gen.colWhite, gen.corridorWidth);
        gen.record(FeatureKind::Corridor, first,
                   FeatureOwner{-1, -1, static_cast<std::int8_t>(from.c),
                                static_cast<std::int8_t>(from.r)},
                   40 * from.c + 15, 40 * from.r + 15, 40 * to.c + 15, 40 * to.r + 15);
        gen.grid.line(4 * from.c + 1, 4 * from.r + 1, 4 * to.c + 1, 4 * to.r + 1, mark);
        gen.grid.set(4 * from.c + 1, 4 * from.r + 1, markJunction);
        junctions.add(4 * from.c + 1, 4 * from.r + 1);
        gen.grid.set(4 * to.c + 1, 4 * to.r + 1, markJunction);
        junctions.add(4 * to.c + 1, 4 * to.r + 1);
    };
    const auto empty = [&](Block b) { return tables.blockRoomCount[b] == 0; };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 1; r < blockRows; ++r) {
            if (empty({c, r}) && empty({c, r - 1})) {
                corridor({c, r}, {c, r - 1}, markVertical);
            }
        }
    }
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 1; c < blockColumns; ++c) {
            if (empty({c, r}) && empty({c - 1, r})) {
                corridor({c, r}, {c - 1, r}, markHorizontal);
            }
        }
    }
}

void connectEmptyBlocks(Generation& gen, DungeonTables& tables) {
    layBlockCorridors(gen, tables);
    walkFromPath(gen, tables.junctions, tables.links);
}

void breakCorridorLoops(Generation& gen) {
    const IntArray& grid = gen.grid;
    const auto junctionAt = [&](std::int32_t x, std::int32_t y) {
        return grid.get(x, y) == markJunction;
    };
    const auto corridorAt = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t v = grid.get(x, y);
        return v == markJunction || v == markVertical || v == markHorizontal;
    };
    // The junction cells of four blocks in a square: A top left, B top right,
    // C bottom left, D bottom right. Only vertical sides are erased, and never
    // a junction cell, so one square's erasure leaves the later tests alone.
    for (std::int32_t r = 0; r < blockRows - 1; ++r) {
        for (std::int32_t c = 0; c < blockColumns - 1; ++c) {
            const std::int32_t left = 4 * c + 1;
            const std::int32_t right = 4 * c + 5;
            const std::int32_t top = 4 * r + 1;
            const std::int32_t bottom = 4 * r + 5;
            const bool a = junctionAt(left, top);
            const bool b = junctionAt(right, top);
            const FeatureOwner owner{-1, -1, static_cast<std::int8_t>(c),
                                     static_cast<std::int8_t>(r)};
            const std::int32_t first = gen.draw.commandCount;
            if (a && b && junctionAt(left, bottom) && corridorAt(right, bottom)) {
                drawMapLine(gen, 40 * c + 15, 40 * r + 24, 40 * c + 15, 40 * r + 46, gen.colSilver,
                            gen.eraseWidth);
                gen.record(FeatureKind::CorridorErased, first, owner, 40 * c + 15, 40 * r + 24,
                           40 * c + 15, 40 * r + 46);
                gen.grid.line(left, 4 * r + 2, left, 4 * r + 4, markEmpty);
            } else if (a && b && junctionAt(right, bottom) && corridorAt(left, bottom)) {
                drawMapLine(gen, 40 * c + 55, 40 * r + 24, 40 * c + 55, 40 * r + 46, gen.colSilver,
                            gen.eraseWidth);
                gen.record(FeatureKind::CorridorErased, first, owner, 40 * c + 55, 40 * r + 24,
                           40 * c + 55, 40 * r + 46);
                gen.grid.line(right, 4 * r + 2, right, 4 * r + 4, markEmpty);
            }
        }
    }
}

void settleIsolatedBlocks(Generation& gen, DungeonTables& tables) {
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            const Block block{c, r};
            std::int32_t& count = tables.blockRoomCount[block];
            if (tables.links[block] != 0 || tables.adjoinCount[block] != 0 || count == 0) {
                continue;
            }
            for (std::int32_t i = 0; i < count; ++i) {
                if (doorToCorridor(gen, tables.room(block, i))) {
                    ++tables.links[block];
                    break;
                }
            }
            if (tables.links[block] != 0) {
                continue;
            }
            // Still unreachable: the rooms go under the background colour. Their
            // cells keep "X"; nothing reads them any more.
            for (std::int32_t i = 0; i < count; ++i) {
                const Room& room = tables.room(block, i);
                const std::int32_t first = gen.draw.commandCount;
                fillMapBox(gen, room.minX, room.minY, room.maxX, room.maxY, gen.colSilver);
                gen.record(FeatureKind::RoomErased, first, ownerOf(room), room.minX, room.minY,
                           room.maxX, room.maxY);
            }
            count = 0;
        }
    }
}

}  // namespace torvane
