// The rooms on the map, their numbers, and the ways out of each.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "model/model_parts.h"

namespace torvane::model {

namespace {

constexpr int blockUnits = 40;
constexpr int blockColumns = gridColumns * cellUnits / blockUnits;

bool whiteSlot(const kvDraw& draw, int slot) {
    return slot >= 0 && slot < std::min(draw.colorCount, kvDraw::maxColors) &&
           draw.red[slot] == 255 && draw.green[slot] == 255 && draw.blue[slot] == 255;
}

// A room's floor box as the generator stores it: one sheet unit wider than the
// room on the left and right and one unit shorter at the top and bottom, given
// bottom-left corner first. Reads the room's bounds back from it.
bool roomFromBox(int px, int py, int cx, int cy, Room& room) {
    const int sx0 = px + 1;
    const int sx1 = cx - 1;
    const int sy1 = py + 1;
    const int sy0 = cy - 1;
    if ((sx0 - sheetX(0)) % 2 != 0 || (sx1 - sheetX(0)) % 2 != 0 || (sy0 - sheetY(0)) % 2 != 0 ||
        (sy1 - sheetY(0)) % 2 != 0) {
        return false;
    }
    const int x0 = (sx0 - sheetX(0)) / 2;
    const int x1 = (sx1 - sheetX(0)) / 2;
    const int y0 = (sy0 - sheetY(0)) / 2;
    const int y1 = (sy1 - sheetY(0)) / 2;
    const bool onCells =
        x0 % cellUnits == 0 && x1 % cellUnits == 0 && y0 % cellUnits == 0 && y1 % cellUnits == 0;
    if (!onCells || x0 < 0 || y0 < 0 || x1 > mapWidth || y1 > mapHeight || x0 >= x1 || y0 >= y1) {
        return false;
    }
    room.x = x0;
    room.y = y0;
    room.width = x1 - x0;
    room.height = y1 - y0;
    room.blockColumn = x0 / blockUnits;
    room.blockRow = y0 / blockUnits;
    return true;
}

// Where a room's number stands, in sheet units: in the room's corner that
// coincides with its block's corner (the corner the room was pushed into).
std::pair<int, int> labelAt(const Room& room, int orientation) {
    const int x0 = room.x;
    const int y0 = room.y;
    const int x1 = room.x + room.width;
    const int y1 = room.y + room.height;
    switch (orientation) {
        case 0:
            return {sheetX(x0 + 2), sheetY(y0 + 2)};
        case 1:
            return {sheetX(x0 + 2), sheetY(y1 - 6)};
        case 2:
            return {sheetX(x1 - 7), sheetY(y1 - 6)};
        default:
            return {sheetX(x1 - 7), sheetY(y0 + 2)};
    }
}

// The texts of the list that are whole numbers, by their position.
std::map<std::pair<int, int>, int> numberTexts(const kvDraw& draw) {
    std::map<std::pair<int, int>, int> numbers;
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    for (int i = 0; i < count; ++i) {
        const int k = draw.code[i] - codeTextBase;
        if (k < 0 || k >= kvDraw::maxTexts || !draw.texts[k]) {
            continue;
        }
        const char* text = draw.texts[k].get();
        const std::size_t length = std::strlen(text);
        if (length == 0 || length > 6 ||
            !std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        numbers[{draw.x[i], draw.y[i]}] = std::stoi(text);
    }
    return numbers;
}

}  // namespace

bool floorCell(const SheetRaster& raster, int cx, int cy) {
    return raster.at(sheetX(cx * cellUnits + 5), sheetY(cy * cellUnits + 5)) == Ink::Floor;
}

std::vector<Room> findRooms(const kvDraw& draw, const SheetRaster& raster) {
    // Every white box is a room's floor, in the order the rooms were made; a
    // block's rooms take its corners in turn, starting at (column + row) mod 4.
    struct Made {
        Room room;
        int orientation;
    };
    std::vector<Made> made;
    std::map<std::pair<int, int>, int> perBlock;
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    for (int i = 1; i < count; ++i) {
        Room room;
        if (draw.code[i] != codeBox || !whiteSlot(draw, draw.color[i]) ||
            !roomFromBox(draw.x[i - 1], draw.y[i - 1], draw.x[i], draw.y[i], room)) {
            continue;
        }
        int& k = perBlock[{room.blockColumn, room.blockRow}];
        made.push_back(Made{room, (room.blockColumn + room.blockRow + k) % 4});
        ++k;
    }

    // A room is on the map while most of its cells show floor; an erased one
    // is covered with the background.
    std::vector<Made> kept;
    for (const Made& m : made) {
        int cells = 0;
        int floor = 0;
        for (int cy = m.room.y / cellUnits; cy < (m.room.y + m.room.height) / cellUnits; ++cy) {
            for (int cx = m.room.x / cellUnits; cx < (m.room.x + m.room.width) / cellUnits; ++cx) {
                ++cells;
                floor += floorCell(raster, cx, cy) ? 1 : 0;
            }
        }
        if (2 * floor > cells) {
            kept.push_back(m);
        }
    }

    // Numbers as printed in the rooms' corners; where any room lacks one (a
    // copy without numbers), block by block from the top row, left to right,
    // and within a block in the order the rooms were made.
    const auto printed = numberTexts(draw);
    std::set<int> seen;
    bool allPrinted = true;
    for (Made& m : kept) {
        const auto found = printed.find(labelAt(m.room, m.orientation));
        allPrinted = allPrinted && found != printed.end() && seen.insert(found->second).second;
        m.room.number = found != printed.end() ? found->second : 0;
    }
    std::vector<Room> rooms;
    for (const Made& m : kept) {
        rooms.push_back(m.room);
    }
    if (!allPrinted) {
        std::stable_sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) {
            return a.blockRow * blockColumns + a.blockColumn <
                   b.blockRow * blockColumns + b.blockColumn;
        });
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            rooms[i].number = static_cast<int>(i) + 1;
        }
    }
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const Room& a, const Room& b) { return a.number < b.number; });
    return rooms;
}

}  // namespace torvane::model
