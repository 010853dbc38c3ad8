#include "generator/dungeon.h"

#include <vector>

#include "generator/joins_walkers.h"
#include "generator/map_helpers.h"
#include "generator/walls_doors.h"

namespace torvane {

void makeDungeon(std::int32_t number, const char* mapName, kvDraw& draw) {
    GenerationStats stats;
    makeDungeonWithStats(number, mapName, draw, stats);
}

void makeDungeonWithStats(std::int32_t number, const char* mapName, kvDraw& draw,
                          GenerationStats& stats) {
    const std::uint64_t drawsBefore = Random::drawsMade();
    DungeonBuild build(number, draw);  // 1: state, random source, grid, background
    build.placeRooms();                // 2: rooms into the corners of their blocks
    stats.placementDraws = Random::drawsMade() - drawsBefore;
    stats.roomsMade = build.roomCount;
    build.outlineRooms();           // 3: every room's four walls
    build.openSharedWalls();        // 4: walls that rooms of neighbouring blocks share
    build.doorRoomsWithinBlocks();  // 5: doors between the rooms of one block
    build.joinNeighbourBlocks();    // 6: passages across narrow gaps between blocks
    build.layBlockCorridors();      // 7: corridors through the empty blocks,
    build.walkFromJunctions();      //    then out from their junctions
    build.breakCorridorLoops();     // 8: small closed squares cut open
    build.settleIsolatedBlocks();   // 9: unreachable blocks get a door or go
    build.numberRooms();            // 10: room numbers
    stats.roomsNumbered = 0;
    for (const auto& column : build.blockRoomCount) {
        for (const std::int32_t count : column) {
            stats.roomsNumbered += count;
        }
    }
    build.dotGrid();        // 11: the dotted cell grid
    build.finish(mapName);  // 12: release, credit line and map name
    stats.draws = Random::drawsMade() - drawsBefore;
}

namespace {
std::size_t at(std::int32_t i) {
    return static_cast<std::size_t>(i);
}
}  // namespace

BlockRoomList& DungeonBuild::roomsOf(std::int32_t c, std::int32_t r) {
    return blockRooms[at(c)][at(r)];
}

std::int32_t& DungeonBuild::countOf(BlockCounts& counts, std::int32_t c, std::int32_t r) {
    return counts[at(c)][at(r)];
}

DungeonBuild::DungeonBuild(std::int32_t number, kvDraw& draw) {
    curDraw = &draw;
    // Both sources seed the one shared state with the number: the map's whole
    // sequence starts there, whichever of them draws.
    ownRandom = std::make_unique<Random>(number);
    random = std::make_unique<Random>(number);
    curRandom = random.get();
    cellGrid = std::make_unique<IntArray>(gridColumns, gridRows);
    cellGrid->fill(markEmpty);
    curGrid = cellGrid.get();
    initSheet(500, 680, 2);
    setSheetOffset(5, 10);
    curDraw->addBox(0, 0, 499, 679, colSilver);  // the sheet's background
    corridorWidth = 17;
    eraseWidth = 17;
    openingWidth = 3;
    wallWidth = 3;
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            // Side-by-side and stacked blocks start in different corners.
            countOf(nextOrientation, c, r) = (c + r) % 4;
        }
    }
}

DungeonBuild::~DungeonBuild() {
    // The pointers would be left dangling once our objects go.
    if (curRandom == random.get()) {
        curRandom = nullptr;
    }
    if (curGrid == cellGrid.get()) {
        curGrid = nullptr;
    }
}

void DungeonBuild::placeRooms() {
    for (int attempt = 0; attempt < maxRooms; ++attempt) {
        // Every attempt makes its three draws, placed or not.
        const std::int32_t c = ownRandom->scaled(6);
        const std::int32_t r = ownRandom->scaled(8);
        const std::int32_t s = ownRandom->scaled(8);
        // A draw of 6 or 8 (raw value 32767) names no block: like a full block,
        // the attempt places nothing.
        if (c >= blockColumns || r >= blockRows) {
            continue;
        }
        if (countOf(blockRoomCount, c, r) >= maxRoomsPerBlock) {
            continue;
        }
        placeRoom(c, r, static_cast<std::uint32_t>(s));
    }
}

void DungeonBuild::placeRoom(std::int32_t c, std::int32_t r, std::uint32_t shape) {
    const std::int32_t k = countOf(blockRoomCount, c, r);
    auto& room = rooms[at(roomCount)];
    room = std::make_unique<Room>(shape);
    roomsOf(c, r)[at(k)] = room.get();
    room->setOrientation(countOf(nextOrientation, c, r));
    room->move(blockSize * c, blockSize * r);
    countOf(blockRoomCount, c, r) = k + 1;
    countOf(nextOrientation, c, r) = (countOf(nextOrientation, c, r) + 1) % 4;
    fillRoomBox(*room, colWhite);
    blockBoxes[at(c)][at(r)].grow(*room);
    // The room's cells (the half-open box of its bounds) are floor.
    curGrid->fillRect(room->minX / 10, room->minY / 10, room->maxX / 10, room->maxY / 10, markRoom);
    ++roomCount;
}

void DungeonBuild::outlineRooms() {
    for (std::int32_t i = 0; i < roomCount; ++i) {
        drawPath(*rooms[at(i)], colBlack, wallWidth);
    }
}

void DungeonBuild::openSharedWalls() {
    adjoinCount = {};
    // Every pair of rooms in side-by-side or stacked blocks, the left or upper
    // room first; each pair's wall is opened whether or not it counts.
    const auto pairWith = [&](std::int32_t c, std::int32_t r, std::int32_t c2, std::int32_t r2,
                              const Room& a) {
        const BlockRoomList& others = roomsOf(c2, r2);
        const std::int32_t n = countOf(blockRoomCount, c2, r2);
        for (std::int32_t j = 0; j < n; ++j) {
            if (roomsAdjoin(a, *others[at(j)])) {
                ++countOf(adjoinCount, c, r);
                ++countOf(adjoinCount, c2, r2);
            }
        }
        for (std::int32_t j = 0; j < n; ++j) {
            openSharedWall(a, *others[at(j)]);
        }
    };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            for (std::int32_t i = 0; i < countOf(blockRoomCount, c, r); ++i) {
                const Room& a = *roomsOf(c, r)[at(i)];
                if (c < blockColumns - 1) {
                    pairWith(c, r, c + 1, r, a);
                }
                if (r < blockRows - 1) {
                    pairWith(c, r, c, r + 1, a);
                }
            }
        }
    }
}

void DungeonBuild::doorRoomsWithinBlocks() {
    // All doors toward the previous room, over the whole map, before all doors
    // toward the next.
    for (const std::int32_t step : {-1, 1}) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t r = 0; r < blockRows; ++r) {
                const std::int32_t n = countOf(blockRoomCount, c, r);
                const std::int32_t first = step < 0 ? 1 : 0;
                const std::int32_t last = step < 0 ? n - 1 : n - 2;
                for (std::int32_t j = first; j <= last; ++j) {
                    doorToNeighbour(*roomsOf(c, r)[at(j)], step);
                }
            }
        }
    }
}

void DungeonBuild::joinNeighbourBlocks() {
    const auto join = [&](std::int32_t c, std::int32_t r, std::int32_t c2, std::int32_t r2) {
        if (joinBlocks(roomsOf(c, r), countOf(blockRoomCount, c, r), blockBoxes[at(c)][at(r)],
                       roomsOf(c2, r2), countOf(blockRoomCount, c2, r2),
                       blockBoxes[at(c2)][at(r2)]) != 0) {
            ++countOf(links, c, r);
            ++countOf(links, c2, r2);
        }
    };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            if (c < blockColumns - 1) {
                join(c, r, c + 1, r);
            }
            if (r < blockRows - 1) {
                join(c, r, c, r + 1);
            }
        }
    }
}

void DungeonBuild::layBlockCorridors() {
    junctions = std::make_unique<Path>();
    junctions->reset();
    // A corridor from the junction cell (4c + 1, 4r + 1) of one empty block to
    // that of its empty neighbour; both end cells become junctions, written
    // after the corridor's own mark.
    const auto corridor = [&](std::int32_t c, std::int32_t r, std::int32_t c2, std::int32_t r2,
                              std::int32_t mark) {
        drawMapLine(40 * c + 15, 40 * r + 15, 40 * c2 + 15, 40 * r2 + 15, colWhite, corridorWidth);
        curGrid->line(4 * c + 1, 4 * r + 1, 4 * c2 + 1, 4 * r2 + 1, mark);
        curGrid->set(4 * c + 1, 4 * r + 1, markJunction);
        junctions->add(4 * c + 1, 4 * r + 1);
        curGrid->set(4 * c2 + 1, 4 * r2 + 1, markJunction);
        junctions->add(4 * c2 + 1, 4 * r2 + 1);
    };
    const auto empty = [&](std::int32_t c, std::int32_t r) {
        return countOf(blockRoomCount, c, r) == 0;
    };
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 1; r < blockRows; ++r) {
            if (empty(c, r) && empty(c, r - 1)) {
                corridor(c, r, c, r - 1, markVertical);
            }
        }
    }
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 1; c < blockColumns; ++c) {
            if (empty(c, r) && empty(c - 1, r)) {
                corridor(c, r, c - 1, r, markHorizontal);
            }
        }
    }
}

void DungeonBuild::walkFromJunctions() {
    walkFromPath(*curGrid, *junctions, links);
}

void DungeonBuild::breakCorridorLoops() {
    const auto junctionAt = [&](std::int32_t x, std::int32_t y) {
        return curGrid->get(x, y) == markJunction;
    };
    const auto corridorAt = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t v = curGrid->get(x, y);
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
            if (a && b && junctionAt(left, bottom) && corridorAt(right, bottom)) {
                drawMapLine(40 * c + 15, 40 * r + 24, 40 * c + 15, 40 * r + 46, colSilver,
                            eraseWidth);
                curGrid->line(left, 4 * r + 2, left, 4 * r + 4, markEmpty);
            } else if (a && b && junctionAt(right, bottom) && corridorAt(left, bottom)) {
                drawMapLine(40 * c + 55, 40 * r + 24, 40 * c + 55, 40 * r + 46, colSilver,
                            eraseWidth);
                curGrid->line(right, 4 * r + 2, right, 4 * r + 4, markEmpty);
            }
        }
    }
}

void DungeonBuild::settleIsolatedBlocks() {
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            std::int32_t& count = countOf(blockRoomCount, c, r);
            if (countOf(links, c, r) != 0 || countOf(adjoinCount, c, r) != 0 || count == 0) {
                continue;
            }
            for (std::int32_t i = 0; i < count; ++i) {
                if (doorToCorridor(*roomsOf(c, r)[at(i)], *curGrid) != 0) {
                    ++countOf(links, c, r);
                    break;
                }
            }
            if (countOf(links, c, r) != 0) {
                continue;
            }
            // Still unreachable: the rooms go under the background colour. Their
            // cells keep "X"; nothing reads them any more.
            for (std::int32_t i = 0; i < count; ++i) {
                const Room& room = *roomsOf(c, r)[at(i)];
                fillMapBox(room.minX, room.minY, room.maxX, room.maxY, colSilver);
            }
            count = 0;
        }
    }
}

void DungeonBuild::numberRooms() {
    std::int32_t number = 0;
    for (std::int32_t r = 0; r < blockRows; ++r) {
        for (std::int32_t c = 0; c < blockColumns; ++c) {
            for (std::int32_t i = 0; i < countOf(blockRoomCount, c, r); ++i) {
                drawRoomNumber(*roomsOf(c, r)[at(i)], ++number);
            }
        }
    }
}

namespace {

// The dots along one cell line, from `from` up to but not including `to`: at
// odd coordinates on a dense line, at multiples of 5 on the others; in
// increasing order.
template <typename Dot>
void dotLine(std::int32_t from, std::int32_t to, bool dense, Dot dot) {
    const auto dotted = [dense](std::int64_t v) { return dense ? v % 2 != 0 : v % 5 == 0; };
    std::int64_t v = from;
    while (v < to && !dotted(v)) {
        ++v;
    }
    for (; v < to; v += dense ? 2 : 5) {
        dot(static_cast<std::int32_t>(v));
    }
}

}  // namespace

void DungeonBuild::dotGrid() {
    const std::int32_t top = toSheetY(0);
    const std::int32_t bottom = toSheetY(320);
    const std::int32_t left = toSheetX(0);
    const std::int32_t right = toSheetX(240);
    const std::int32_t step = sheetScale * 10;
    // The dots are the same on every map of the same sheet settings: they are
    // worked out once per thread and appended in one step.
    struct Dots {
        std::int32_t top = 0, bottom = 0, left = 0, right = 0, step = 0;
        std::vector<std::int16_t> xs, ys;
    };
    thread_local Dots dots;
    if (dots.xs.empty() || dots.top != top || dots.bottom != bottom || dots.left != left ||
        dots.right != right || dots.step != step) {
        dots = Dots{top, bottom, left, right, step, {}, {}};
        const auto dot = [](std::int32_t x, std::int32_t y) {
            dots.xs.push_back(static_cast<std::int16_t>(x));
            dots.ys.push_back(static_cast<std::int16_t>(y));
        };
        // Rows first, then columns. Every fifth cell line from the top and
        // left edges is dense; the rows include the bottom line but stop
        // before the right-hand one, the columns the other way round.
        for (std::int32_t y = top; step > 0 && y <= bottom; y += step) {
            dotLine(left, right, (y - top) % 50 == 0, [&](std::int32_t x) { dot(x, y); });
        }
        for (std::int32_t x = left; step > 0 && x <= right; x += step) {
            dotLine(top, bottom, (x - left) % 50 == 0, [&](std::int32_t y) { dot(x, y); });
        }
    }
    curDraw->addPixels(dots.xs.data(), dots.ys.data(), static_cast<int>(dots.xs.size()), colGrey);
}

void DungeonBuild::finish(const char* mapName) {
    curRandom = nullptr;
    random.reset();
    curGrid = nullptr;
    cellGrid.reset();
    for (auto& room : rooms) {
        room.reset();
    }
    drawSheetTexts(mapName);
}

}  // namespace torvane
