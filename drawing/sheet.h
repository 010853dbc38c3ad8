// The map sheet and the grid on it: every program's one source of their
// geometry, and of the name a map goes by.
//
// The sheet is `width` by `height` sheet units, x to the right and y down;
// at natural size one sheet unit is one pixel. The generator works in map
// units: sheet x = (x + offsetX) * unitsPerMapUnit, sheet y = (y + offsetY) *
// unitsPerMapUnit. The grid is `columns` by `rows` cells of mapUnitsPerCell
// map units, with map (0, 0), its top-left corner, at sheet (gridLeft,
// gridTop).
#pragma once

#include <cstdint>
#include <string>

namespace torvane::sheet {

inline constexpr int width = 500;
inline constexpr int height = 680;

inline constexpr int columns = 24;
inline constexpr int rows = 32;
inline constexpr int mapUnitsPerCell = 10;

inline constexpr int unitsPerMapUnit = 2;
inline constexpr int offsetX = 5;
inline constexpr int offsetY = 10;

// Derived: the map in map units, a cell in sheet units, the grid's corners.
inline constexpr int mapWidth = columns * mapUnitsPerCell;
inline constexpr int mapHeight = rows * mapUnitsPerCell;
inline constexpr int unitsPerCell = mapUnitsPerCell * unitsPerMapUnit;
inline constexpr int gridLeft = offsetX * unitsPerMapUnit;
inline constexpr int gridTop = offsetY * unitsPerMapUnit;
inline constexpr int gridRight = gridLeft + columns * unitsPerCell;
inline constexpr int gridBottom = gridTop + rows * unitsPerCell;

// The canvas font height of every text on the sheet: a character cell of 14
// sheet units.
inline constexpr int textFontHeight = 14;

}  // namespace torvane::sheet

namespace torvane {

// Where a map's name is used: drawn on the map on show (and by `dump`), or
// carried by an exported map and its file names.
enum class MapNameFor { Show, Export };

// "kvDun<n>.gif" for the map on show, "kvDun<n>" for an exported map, with
// the number in decimal.
std::string mapName(std::int32_t number, MapNameFor use);

}  // namespace torvane
