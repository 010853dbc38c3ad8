// Phases 4 to 9: the rooms and blocks connected, in a fixed order of calls;
// the operations they call draw from the one random sequence.
#include <array>
#include <bit>

#include "generator/joins_walkers.h"
#include "generator/map_helpers.h"
#include "generator/phases.h"
#include "generator/walls_doors.h"

namespace torvane {

void openSharedWalls(Generation& gen, DungeonTables& tables) {
    tables.adjoinCount.fill(0);
    // Every pair of rooms in side-by-side or stacked blocks, the left or upper
    // room first: for each room, column by column, the rooms of the block to
    // its right, then those of the block below, in placement order. Each
    // pair's wall is opened whether or not it counts; the counts draw nothing
    // and the openings read no count, so a pair is counted and opened in one
    // step. Pairs whose bounds do not meet do neither: the pairs that meet
    // are found first, as bits, without a branch, each neighbouring block's
    // slots tested together (roomBoundsMeet lane by lane).
    RoomOrder order;
    tables.gatherRooms(order, false, 0, 0);
    const Lanes slotNumbers = {0, 1, 2, 3};
    const auto meetingSlots = [&](const Room& a, const SlotBounds& slots, std::int32_t count) {
        const Lanes meet = (SlotBounds::lanes(slots.maxX) >= a.minX) &
                           (SlotBounds::lanes(slots.minY) <= a.maxY) &
                           (SlotBounds::lanes(slots.maxY) >= a.minY) &
                           (SlotBounds::lanes(slots.minX) <= a.maxX) & (slotNumbers < count);
        // Each lane is all ones or zero: lane j gives bit j.
        return static_cast<unsigned>((meet[0] & 1) | (meet[1] & 2) | (meet[2] & 4));
    };
    for (std::size_t i = 0; i < order.count; ++i) {
        const Room& a = *order.rooms[i];
        const Block block = order.blocks[i];
        const Block right{block.c + 1, block.r};
        const Block below{block.c, block.r + 1};
        // On the right and bottom edges the block itself stands in, with no
        // rooms counted. Choices are made by indexing, not by branches.
        const bool hasRight = block.c < blockColumns - 1;
        const bool hasBelow = block.r < blockRows - 1;
        const Block rightOrSelf = hasRight ? right : block;
        const Block belowOrSelf = hasBelow ? below : block;
        const std::int32_t rightCount = tables.blockRoomCount[rightOrSelf] * hasRight;
        const std::int32_t belowCount = tables.blockRoomCount[belowOrSelf] * hasBelow;
        // Bit j: the j-th room of the block to the right; bit 3 + j: below.
        unsigned meeting = meetingSlots(a, tables.slotBounds[rightOrSelf], rightCount) |
                           meetingSlots(a, tables.slotBounds[belowOrSelf], belowCount)
                               << maxRoomsPerBlock;
        while (meeting != 0) {
            const int bit = std::countr_zero(meeting);
            meeting &= meeting - 1;
            const bool isRight = bit < maxRoomsPerBlock;
            const Block other = isRight ? right : below;
            const Room& b = tables.room(other, isRight ? bit : bit - maxRoomsPerBlock);
            if (roomsAdjoin(a, b)) {
                ++tables.adjoinCount[block];
                ++tables.adjoinCount[other];
            }
            openSharedWall(gen, a, b);
        }
    }
}

void doorRoomsWithinBlocks(Generation& gen, const DungeonTables& tables) {
    // All doors toward the previous room, over the whole map, before all doors
    // toward the next.
    RoomOrder order;
    for (const std::int32_t step : {-1, 1}) {
        // Toward the previous room, every room but a block's first; toward
        // the next, every room but its last.
        tables.gatherRooms(order, false, step < 0 ? 1 : 0, step < 0 ? 0 : 1);
        // The rooms that get a door are kept first, without a branch (the
        // test follows the random sizes and corners); a door draws nothing
        // that a test reads.
        std::size_t doors = 0;
        for (std::size_t i = 0; i < order.count; ++i) {
            const Room* room = order.rooms[i];
            order.rooms[doors] = room;
            doors += doorToNeighbourNeeded(*room, step) ? 1 : 0;
        }
        for (std::size_t i = 0; i < doors; ++i) {
            drawDoorToNeighbour(gen, *order.rooms[i], step);
        }
    }
}

void joinNeighbourBlocks(Generation& gen, DungeonTables& tables) {
    // Column by column, each block with the block to its right, then with the
    // one below. The pairs that join are gathered first, without a branch: a
    // join changes only the links, which no test of a pair reads.
    struct Pair {
        Block block;
        Block other;
    };
    std::array<Pair, 2 * blockColumns * blockRows> pairs;
    std::size_t count = 0;
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            const Block block{c, r};
            const BlockRooms rooms = tables.roomsOf(block);
            const bool hasRight = c < blockColumns - 1;
            const bool hasBelow = r < blockRows - 1;
            const Block right = hasRight ? Block{c + 1, r} : block;
            const Block below = hasBelow ? Block{c, r + 1} : block;
            pairs[count] = {block, right};
            count += hasRight & blocksJoinable(rooms, tables.roomsOf(right));
            pairs[count] = {block, below};
            count += hasBelow & blocksJoinable(rooms, tables.roomsOf(below));
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Pair& pair = pairs[i];
        if (joinBlocks(gen, tables.roomsOf(pair.block), tables.roomsOf(pair.other))) {
            ++tables.links[pair.block];
            ++tables.links[pair.other];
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
    // The empty blocks as bits in both orders; a corridor never fills a block.
    BlockBits emptyByColumn = 0;
    BlockBits emptyByRow = 0;
    BlockBits firstRow = 0;     // by column: the blocks of row 0
    BlockBits firstColumn = 0;  // by row: the blocks of column 0
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            const BlockBits empty = tables.blockRoomCount[{c, r}] == 0 ? 1 : 0;
            emptyByColumn |= empty << columnBit({c, r});
            emptyByRow |= empty << rowBit({c, r});
        }
        firstRow |= BlockBits{1} << columnBit({c, 0});
    }
    for (std::int32_t r = 0; r < blockRows; ++r) {
        firstColumn |= BlockBits{1} << rowBit({0, r});
    }
    // Column by column, each empty block below an empty one; then row by row,
    // each empty block right of an empty one.
    forEachBit(emptyByColumn & (emptyByColumn << 1) & ~firstRow, [&](int bit) {
        const Block b = blockOfColumnBit(bit);
        corridor(b, {b.c, b.r - 1}, markVertical);
    });
    forEachBit(emptyByRow & (emptyByRow << 1) & ~firstColumn, [&](int bit) {
        const Block b = blockOfRowBit(bit);
        corridor(b, {b.c - 1, b.r}, markHorizontal);
    });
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
    // The squares are visited row by row. Their top corners are found first,
    // as bits, without a branch: a square needs A and B, and no square's
    // erasure touches a junction cell.
    BlockBits junctions = 0;
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            junctions |= BlockBits{junctionAt(4 * c + 1, 4 * r + 1)} << rowBit({c, r});
        }
    }
    BlockBits lastColumn = 0;  // squares start left of the last column
    for (std::int32_t r = 0; r < blockRows; ++r) {
        lastColumn |= BlockBits{1} << rowBit({blockColumns - 1, r});
    }
    const BlockBits aboveLastRow = (BlockBits{1} << rowBit({0, blockRows - 1})) - 1;
    const BlockBits topCorners = junctions & (junctions >> 1) & ~lastColumn & aboveLastRow;
    forEachBit(topCorners, [&](int bit) {
        const Block square = blockOfRowBit(bit);
        const std::int32_t c = square.c;
        const std::int32_t r = square.r;
        const std::int32_t left = 4 * c + 1;
        const std::int32_t right = 4 * c + 5;
        const std::int32_t bottom = 4 * r + 5;
        const FeatureOwner owner{-1, -1, static_cast<std::int8_t>(c), static_cast<std::int8_t>(r)};
        const std::int32_t first = gen.draw.commandCount;
        if (junctionAt(left, bottom) && corridorAt(right, bottom)) {
            drawMapLine(gen, 40 * c + 15, 40 * r + 24, 40 * c + 15, 40 * r + 46, gen.colSilver,
                        gen.eraseWidth);
            gen.record(FeatureKind::CorridorErased, first, owner, 40 * c + 15, 40 * r + 24,
                       40 * c + 15, 40 * r + 46);
            gen.grid.line(left, 4 * r + 2, left, 4 * r + 4, markEmpty);
        } else if (junctionAt(right, bottom) && corridorAt(left, bottom)) {
            drawMapLine(gen, 40 * c + 55, 40 * r + 24, 40 * c + 55, 40 * r + 46, gen.colSilver,
                        gen.eraseWidth);
            gen.record(FeatureKind::CorridorErased, first, owner, 40 * c + 55, 40 * r + 24,
                       40 * c + 55, 40 * r + 46);
            gen.grid.line(right, 4 * r + 2, right, 4 * r + 4, markEmpty);
        }
    });
}

void settleIsolatedBlocks(Generation& gen, DungeonTables& tables) {
    // The blocks with rooms that nothing reaches, row by row. Settling one
    // changes only its own counts, so the set is found first.
    BlockBits isolated = 0;
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            const Block block{c, r};
            // Three tests combined without a branch; as words, since a
            // bitwise and of truth values reads like a slip for &&.
            const BlockBits alone = BlockBits{tables.links[block] == 0} &
                                    BlockBits{tables.adjoinCount[block] == 0} &
                                    BlockBits{tables.blockRoomCount[block] != 0};
            isolated |= alone << rowBit(block);
        }
    }
    forEachBit(isolated, [&](int bit) {
        const Block block = blockOfRowBit(bit);
        std::int32_t& count = tables.blockRoomCount[block];
        for (std::int32_t i = 0; i < count; ++i) {
            if (doorToCorridor(gen, tables.room(block, i))) {
                ++tables.links[block];
                break;
            }
        }
        if (tables.links[block] != 0) {
            return;
        }
        // Still unreachable: the rooms go under the background colour. Their
        // cells keep "X"; nothing reads them any more.
        for (std::int32_t i = 0; i < count; ++i) {
            const Room& room = tables.room(block, i);
            const std::int32_t first = gen.draw.commandCount;
            fillMapBox(gen, room.minX, room.minY, room.maxX, room.maxY, gen.colSilver);
            gen.record(FeatureKind::RoomErased, first, ownerOf(gen, room), room.minX, room.minY,
                       room.maxX, room.maxY);
        }
        count = 0;
    });
}

}  // namespace torvane
