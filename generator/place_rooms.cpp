// Phases 1 to 3: the sheet's background, room placement and room outlines.
#include "generator/map_helpers.h"
#include "generator/phases.h"

namespace torvane {

void startMap(Generation& gen, DungeonTables& tables) {
    const std::int32_t first = gen.draw.commandCount;
    gen.draw.addBox(0, 0, sheet::width - 1, sheet::height - 1, gen.colSilver);  // in sheet units
    gen.record(FeatureKind::Background, first, {}, 0, 0, sheet::width - 1, sheet::height - 1);
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            // Side-by-side and stacked blocks start in different corners.
            tables.nextOrientation[{c, r}] = (c + r) % 4;
        }
    }
}

namespace {

void placeRoom(Generation& gen, DungeonTables& tables, Block block, std::uint32_t shape) {
    const std::int32_t k = tables.blockRoomCount[block];
    Room& room = tables.rooms[static_cast<std::size_t>(tables.roomCount)];
    room.place(shape, tables.nextOrientation[block], blockSize * block.c, blockSize * block.r);
    room.index = tables.roomCount;
    tables.blockRooms[block][static_cast<std::size_t>(k)] = &room;
    tables.blockRoomCount[block] = k + 1;
    tables.nextOrientation[block] = (tables.nextOrientation[block] + 1) & 3;
    fillRoomBox(gen, room, gen.colWhite);
    tables.blockBoxes[block].grow(room);
    SlotBounds& slots = tables.slotBounds[block];
    const auto slot = static_cast<std::size_t>(k);
    slots.minX[slot] = room.minX;
    slots.maxX[slot] = room.maxX;
    slots.minY[slot] = room.minY;
    slots.maxY[slot] = room.maxY;
    // The room's cells (the half-open box of its bounds) are floor.
    gen.grid.fillRect(room.minX / 10, room.minY / 10, room.maxX / 10, room.maxY / 10, markRoom);
    ++tables.roomCount;
}

}  // namespace

void placeRooms(Generation& gen, DungeonTables& tables) {
    // Placing a room draws nothing, so the phase's 120 draws are all made here.
    LocalDraws draws(gen.random);
    for (int attempt = 0; attempt < maxRooms; ++attempt) {
        // Every attempt makes its three draws, placed or not.
        const std::int32_t c = draws.scaled(6);
        const std::int32_t r = draws.scaled(8);
        const std::int32_t s = draws.scaled(8);
        // A draw of 6 or 8 (raw value 32767) names no block: like a full block,
        // the attempt places nothing.
        if (c >= blockColumns || r >= blockRows) {
            continue;
        }
        if (tables.blockRoomCount[{c, r}] >= maxRoomsPerBlock) {
            continue;
        }
        placeRoom(gen, tables, {c, r}, static_cast<std::uint32_t>(s));
    }
}

void outlineRooms(Generation& gen, const DungeonTables& tables) {
    for (std::int32_t i = 0; i < tables.roomCount; ++i) {
        const Room& room = tables.rooms[static_cast<std::size_t>(i)];
        const std::int32_t first = gen.draw.commandCount;
        drawPath(gen, room, gen.colBlack, gen.wallWidth);
        gen.record(FeatureKind::RoomWalls, first, ownerOf(gen, room), room.minX, room.minY,
                   room.maxX, room.maxY);
    }
}

}  // namespace torvane
