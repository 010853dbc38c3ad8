#include "model/stocked_map.h"

#include <algorithm>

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
    for (const std::vector<int>& rooms : keyAreas(model)) {
        std::vector<contents::Square>& squares = shape.areas.emplace_back();
        for (const int number : rooms) {
            const Room* room = roomByNumber(model, number);
            if (room == nullptr) {
                continue;
            }
            for (int y = room->y / cellUnits; y < (room->y + room->height) / cellUnits; ++y) {
                for (int x = room->x / cellUnits; x < (room->x + room->width) / cellUnits; ++x) {
                    squares.push_back({x, y});
                }
            }
        }
        // Rooms that overlap share their squares: each once, row by row.
        const auto order = [](const contents::Square& a, const contents::Square& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        };
        std::sort(squares.begin(), squares.end(), order);
        squares.erase(std::unique(squares.begin(), squares.end(),
                                  [](const contents::Square& a, const contents::Square& b) {
                                      return a.x == b.x && a.y == b.y;
                                  }),
                      squares.end());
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
