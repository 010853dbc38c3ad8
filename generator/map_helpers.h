// The generator's module state and its map drawing helpers. The generator works
// in map units (240 by 320, a cell 10, a block 40); the helpers turn map-unit
// shapes into commands of the current drawing list in sheet units (the 500 by
// 680 sheet). They only append; nothing is read back from the list.
//
// The state is per thread, so one generation runs at a time on each thread and
// several threads can make maps at once. The driver sets it at the start of
// every generation.
#pragma once

#include <cstdint>

#include "drawing/draw_list.h"
#include "generator/cell_grid.h"
#include "generator/path.h"
#include "generator/random.h"

namespace torvane {

// The current generation's drawing list, random source and cell grid.
extern constinit thread_local kvDraw* curDraw;
extern constinit thread_local Random* curRandom;
extern constinit thread_local IntArray* curGrid;

// Pen widths in sheet units, set by the driver after initSheet.
extern constinit thread_local std::int32_t corridorWidth;  // white corridor and passage strokes
extern constinit thread_local std::int32_t eraseWidth;  // background strokes that remove corridors
extern constinit thread_local std::int32_t
    openingWidth;                                      // white strokes that cut a gap into a wall
extern constinit thread_local std::int32_t wallWidth;  // black walls, jambs, corridor side walls

// The eleven colour slots that initSheet adds to the current list. Six are
// made but never drawn with.
extern constinit thread_local std::int32_t colWhite;  // floors, corridors, openings
extern constinit thread_local std::int32_t colBlack;  // walls, jambs, door leaves, pillars
extern constinit thread_local std::int32_t colRed;    // texts
extern constinit thread_local std::int32_t colBlue;
extern constinit thread_local std::int32_t colOlive;
extern constinit thread_local std::int32_t colTan;
extern constinit thread_local std::int32_t colGreen;
extern constinit thread_local std::int32_t colDarkGreen;
extern constinit thread_local std::int32_t colSeaGreen;
extern constinit thread_local std::int32_t colGrey;    // the dotted cell grid
extern constinit thread_local std::int32_t colSilver;  // the sheet background and all erasing

// The map-to-sheet transform: sheet = (map + offset) x scale.
extern constinit thread_local std::int32_t sheetOffsetX;
extern constinit thread_local std::int32_t sheetOffsetY;
extern constinit thread_local std::int32_t sheetScale;

// The credit line drawn at the top of every sheet.
extern const char* const creditLine;

void setSheetOffset(std::int32_t x, std::int32_t y);
// Zero offsets, the scale, then the eleven colours added to curDraw. The sheet's
// width and height are not stored.
void initSheet(std::int32_t sheetWidth, std::int32_t sheetHeight, std::int32_t scale);
std::int32_t toSheetX(std::int32_t x);
std::int32_t toSheetY(std::int32_t y);

// One line between the two map points.
void drawMapLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t colour, std::int32_t penWidth);
// One filled box, its corners pushed one sheet unit out: the first toward the
// top left, the second toward the bottom right. The corners are not reordered.
void fillMapBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t colour);
// fillMapBox(minX, maxY, maxX, minY): one unit wider than the room on each side
// and one unit shorter at the top and the bottom.
void fillRoomBox(const Room& room, std::int32_t colour);
// One line per segment, and one back to the start when the path is closed.
void drawPath(const Path& path, std::int32_t colour, std::int32_t penWidth);
// A door in a vertical wall at x centred on y: black jambs over 8 units, a white
// 4-unit gap, and the thin black leaf when closed is non-zero.
void drawDoorV(std::int32_t x, std::int32_t y, std::int32_t closed);
// The same in a horizontal wall at y, centred on x.
void drawDoorH(std::int32_t x, std::int32_t y, std::int32_t closed);
// A white gap over the segment with a closed door leaf on it.
void drawDoorLeaf(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The number in red in the room's corner that coincides with its block's corner.
void drawRoomNumber(const Room& room, std::int32_t number);
// The credit line at the sheet's top, then the map name at its foot.
void drawSheetTexts(const char* mapName);

}  // namespace torvane
