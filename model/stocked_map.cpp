/*
 * Reduces a map model to the squares, doors and corridor count that stocking works from, and runs
 * the stocking when contents are wanted. An area is known by its position in the key: the model's
 * areas first, then the rooms that belong to none. keyAreas and mapShape each build that order for
 * themselves, so a change to one must be made in the other. doorOf and leavesArea together decide
 * which doors are marked. The model is only read, and nothing is kept between calls.
 */
#include "model/stocked_map.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace torvane::model {

std::vector<std::vector<int>> keyAreas(const MapModel& model) {
    std::vector<std::vector<int>> areas;
    areas.reserve(model.areas.size());
    for (const Area& area : model.areas) {
        areas.push_back(area.rooms);
    }
    for (const Room& room : model.rooms) {
        if (areaById(model, room.area) == nullptr) {
            areas.push_back({room.number});
        }
    }
    return areas;
}

// Gives the position in keyAreas' order of the first area that lists the room number, or nothing
// if none does. The whole list is rebuilt on each call, so call keyAreas once instead when looking
// up many rooms.
std::optional<std::size_t> keyAreaOf(const MapModel& model, int number) {
    const std::vector<std::vector<int>> areas = keyAreas(model);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (std::find(areas[i].begin(), areas[i].end(), number) != areas[i].end()) {
            return i;
        }
    }
    return std::nullopt;
}

// An exit's passes counts doors from one: with three doors, 3 gives index 2, while 0 and 4 give
// nothing.
std::optional<std::size_t> doorOf(const MapModel& model, const Exit& exit) {
    const auto doors = static_cast<int>(model.doors.size());
    if (exit.passes >= 1 && exit.passes <= doors) {
        return static_cast<std::size_t>(exit.passes - 1);
    }
    return std::nullopt;
}

bool leavesArea(const MapModel& model, const Room& room, const Exit& exit) {
    if (exit.to == corridorExit) {
        return true;
    }
    const Room* to = roomByNumber(model, exit.to);
    // A destination that isn't found counts as leaving. So does any exit from a room of area 0,
    // even to another such room, because those rooms share no area.
    return to == nullptr || room.area == 0 || to->area != room.area;
}

contents::MapShape mapShape(const MapModel& model) {
    contents::MapShape shape;
    // The key's areas, as keyAreas lists them: the model's areas, then each
    // room of no area alone. Read in place rather than copied, since this
    // runs for every stocked map.
    std::size_t loneRooms = 0;
    for (const Room& room : model.rooms) {
        loneRooms += areaById(model, room.area) == nullptr ? 1 : 0;
    }
    shape.areas.reserve(model.areas.size() + loneRooms);
    // Rooms that overlap share their squares: each square once per area,
    // marked with the area's stamp (an area's place in the key plus one).
    std::array<std::uint16_t, static_cast<std::size_t>(gridColumns) * gridRows> marks{};
    const auto addArea = [&](const Room* const* rooms, std::size_t count) {
        // Taken before the new entry is added, so the first stamp is 1 and never matches the zeros
        // that marks starts with.
        const auto stamp = static_cast<std::uint16_t>(shape.areas.size() + 1);
        std::vector<contents::Square>& squares = shape.areas.emplace_back();
        const auto boxOf = [](const Room& room) {
            return std::array<int, 4>{std::max(0, room.x / cellUnits),
                                      std::max(0, room.y / cellUnits),
                                      std::min(gridColumns, (room.x + room.width) / cellUnits),
                                      std::min(gridRows, (room.y + room.height) / cellUnits)};
        };
        std::size_t most = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto [left, top, right, bottom] = boxOf(*rooms[i]);
            // Clipping can leave a box empty or inverted; without this test a negative side would
            // become a huge unsigned size.
            if (left < right && top < bottom) {
                most +=
                    static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top);
            }
        }
        // An upper bound, as shared squares are counted once per room: two 3 by 3 rooms sharing
        // one square reserve 18 and yield 17.
        squares.reserve(most);
        for (std::size_t i = 0; i < count; ++i) {
            const auto [left, top, right, bottom] = boxOf(*rooms[i]);
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    std::uint16_t& mark = marks[static_cast<std::size_t>(y * gridColumns + x)];
                    if (mark != stamp) {
                        mark = stamp;
                        squares.push_back({x, y});
                    }
                }
            }
        }
    };
    // An area's squares are its floor as the key gives it: the cells inside
    // its outline, row by row (the crossings of each row's middle with the
    // outline's upright edges, taken in pairs).
    std::vector<int> crossings;
    const auto addFloor = [&](const Area& area) {
        const std::vector<Point>& outline = area.outline;
        std::vector<contents::Square>& squares = shape.areas.emplace_back();
        squares.reserve(static_cast<std::size_t>(std::max(0, area.squares)));
        const auto [lo, hi] = area.extent();
        const int top = std::max(0, lo.y / cellUnits);
        const int bottom = std::min(gridRows, hi.y / cellUnits);
        const int left = std::max(0, lo.x / cellUnits);
        const int right = std::min(gridColumns, hi.x / cellUnits);
        for (int y = top; y < bottom; ++y) {
            if (area.rectangular) {
                for (int x = left; x < right; ++x) {
                    squares.push_back({x, y});
                }
                continue;
            }
            // Testing at mid-row keeps the scan off corners that lie on cell boundaries, so two
            // edges meeting there aren't both counted.
            const int middle = y * cellUnits + cellUnits / 2;
            crossings.clear();
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const Point& p = outline[i];
                // The remainder joins the last point back to the first, closing the outline.
                const Point& q = outline[(i + 1) % outline.size()];
                if (p.x == q.x && std::min(p.y, q.y) < middle && middle < std::max(p.y, q.y)) {
                    crossings.push_back(p.x);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            // Crossings are entry and exit in turn: in ten-unit cells, 20, 50, 80 and 100 give
            // columns 2 to 4 and 8 to 9.
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                for (int x = std::max(0, crossings[k] / cellUnits);
                     x < std::min(gridColumns, crossings[k + 1] / cellUnits); ++x) {
                    squares.push_back({x, y});
                }
            }
        }
    };
    std::vector<const Room*> rooms;
    rooms.reserve(model.rooms.size());
    for (const Area& area : model.areas) {
        if (!area.outline.empty()) {
            addFloor(area);
            continue;
        }
        rooms.clear();
        for (const int number : area.rooms) {
            // Numbers without a room are skipped, but the area still gets its entry, even an empty
            // one, so later positions don't shift.
            if (const Room* room = roomByNumber(model, number)) {
                rooms.push_back(room);
            }
        }
        addArea(rooms.data(), rooms.size());
    }
    for (const Room& room : model.rooms) {
        if (areaById(model, room.area) == nullptr) {
            const Room* alone = &room;
            addArea(&alone, 1);
        }
    }
    shape.doors.assign(model.doors.size(), false);
    for (const Room& room : model.rooms) {
        for (const Exit& exit : room.exits) {
            // One qualifying exit is enough to mark a closed door; other exits through it never
            // clear the mark.
            if (const std::optional<std::size_t> door = doorOf(model, exit);
                door && model.doors[*door].closed && leavesArea(model, room, exit)) {
                shape.doors[*door] = true;
            }
        }
    }
    shape.corridors = model.corridors.size();
    return shape;
}

std::optional<contents::DungeonContents> stockMap(const MapModel& model, const Stocking& stocking) {
    // Returns before the shape is built, so a map without contents costs nothing here.
    if (!stocking.contents) {
        return std::nullopt;
    }
    return contents::stockDungeon(mapShape(model), model.number, stocking.level);
}

}  // namespace torvane::model
