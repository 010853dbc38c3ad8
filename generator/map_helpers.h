// The map drawing helpers. The generator works in map units (drawing/sheet.h:
// the map, a cell, the transform to the sheet; a block is 40); the helpers
// turn map-unit shapes into commands of the generation's drawing list in
// sheet units. They only
// append; nothing is read back from the list.
#pragma once

#include <cstdint>

#include "generator/generation.h"
#include "generator/path.h"
#include "generator/wrapping.h"

namespace torvane {

// The credit line drawn at the top of every sheet.
extern const char* const creditLine;

void setSheetOffset(Generation& gen, std::int32_t x, std::int32_t y);
// Zero offsets, the scale, then the eleven colours added to the list. The
// sheet's width and height are not stored.
void initSheet(Generation& gen, std::int32_t sheetWidth, std::int32_t sheetHeight,
               std::int32_t scale);
inline std::int32_t toSheetX(const Generation& gen, std::int32_t x) {
    return wrapMul(wrapAdd(x, gen.sheetOffsetX), gen.sheetScale);
}
inline std::int32_t toSheetY(const Generation& gen, std::int32_t y) {
    return wrapMul(wrapAdd(y, gen.sheetOffsetY), gen.sheetScale);
}

// One line between the two map points.
inline void drawMapLine(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2, std::int32_t colour, std::int32_t penWidth) {
    gen.draw.addLine(toSheetX(gen, x1), toSheetY(gen, y1), toSheetX(gen, x2), toSheetY(gen, y2),
                     colour, penWidth);
}
// A room as the owner of what is drawn for it: the room and its block.
// Owners are only read by the records, so while the generation records
// nothing this is the empty owner, and the block is not worked out (some 170
// times a map).
inline FeatureOwner ownerOf(const Generation& gen, const Room& room) {
    if (gen.features == nullptr) {
        return {};
    }
    return FeatureOwner{static_cast<std::int16_t>(room.index), -1,
                        static_cast<std::int8_t>(room.minX / 40),
                        static_cast<std::int8_t>(room.minY / 40)};
}
// Two rooms of a shared wall, the first the owner's room and block.
inline FeatureOwner ownerOf(const Generation& gen, const Room& a, const Room& b) {
    FeatureOwner owner = ownerOf(gen, a);
    if (gen.features != nullptr) {
        owner.other = static_cast<std::int16_t>(b.index);
    }
    return owner;
}

// One filled box, its corners pushed one sheet unit out: the first toward the
// top left, the second toward the bottom right. The corners are not reordered.
void fillMapBox(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t colour);
// fillMapBox(minX, maxY, maxX, minY): one unit wider than the room on each side
// and one unit shorter at the top and the bottom. Recorded as the room's
// RoomFloor.
void fillRoomBox(Generation& gen, const Room& room, std::int32_t colour);
// One line per segment, and one back to the start when the path is closed.
void drawPath(Generation& gen, const Path& path, std::int32_t colour, std::int32_t penWidth);
// A door in a vertical wall at x centred on y: black jambs over 8 units, a white
// 4-unit gap, and the thin black leaf when closed.
// Recorded as a Door whose gap is the white stroke, for `owner`.
void drawDoorV(Generation& gen, std::int32_t x, std::int32_t y, bool closed,
               FeatureOwner owner = {});
// The same in a horizontal wall at y, centred on x.
void drawDoorH(Generation& gen, std::int32_t x, std::int32_t y, bool closed,
               FeatureOwner owner = {});
// A white gap over the segment with a closed door leaf on it; recorded as a
// DoorLeaf over the segment.
void drawDoorLeaf(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, FeatureOwner owner = {});
// The number in red in the room's corner that coincides with its block's
// corner; recorded as the room's RoomNumber at that point.
void drawRoomNumber(Generation& gen, const Room& room, std::int32_t number);
// The credit line at the sheet's top, then the map name at its foot; each
// recorded.
void drawSheetTexts(Generation& gen, const char* mapName);

}  // namespace torvane
