#include "model/stocked_map.h"

#include <algorithm>
#include <array>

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

std::optional<std::size_t> keyAreaOf(const MapModel& model, int number) {
    const std::vector<std::vector<int>> areas = keyAreas(model);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (std::find(areas[i].begin(), areas[i].end(), number) != areas[i].end()) {
            return i;
        }
    }
    return std::nullopt;
}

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
    return to == nullptr || room.area == 0 || to->area != room.area;
}

contents::MapShape mapShape(const MapModel& model) {
    contents::MapShape shape;
    const std::vector<std::vector<int>> areas = keyAreas(model);
    shape.areas.reserve(areas.size());
    // Rooms that overlap share their squares: each square once per area,
    // marked with the area's stamp.
    std::array<std::size_t, static_cast<std::size_t>(gridColumns) * gridRows> marks{};
    for (std::size_t a = 0; a < areas.size(); ++a) {
        std::vector<contents::Square>& squares = shape.areas.emplace_back();
        for (const int number : areas[a]) {
            const Room* room = roomByNumber(model, number);
            if (room == nullptr) {
                continue;
            }
            const int left = std::max(0, room->x / cellUnits);
            const int top = std::max(0, room->y / cellUnits);
            const int right = std::min(gridColumns, (room->x + room->width) / cellUnits);
            const int bottom = std::min(gridRows, (room->y + room->height) / cellUnits);
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    std::size_t& mark = marks[static_cast<std::size_t>(y * gridColumns + x)];
                    if (mark != a + 1) {
                        mark = a + 1;
                        squares.push_back({x, y});
                    }
                }
            }
        }
    }
    shape.doors.assign(model.doors.size(), false);
    for (const Room& room : model.rooms) {
        for (const Exit& exit : room.exits) {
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
    if (!stocking.contents) {
        return std::nullopt;
    }
    return contents::stockDungeon(mapShape(model), model.number, stocking.level);
}

}  // namespace torvane::model
