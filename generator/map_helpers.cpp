#include "generator/map_helpers.h"

#include <charconv>

#include "generator/wrapping.h"

namespace torvane {

const char* const creditLine = "Torvane dungeon maps by Arkwend - www.arkwend.example";

void setSheetOffset(Generation& gen, std::int32_t x, std::int32_t y) {
    gen.sheetOffsetX = x;
    gen.sheetOffsetY = y;
}

void initSheet(Generation& gen, std::int32_t, std::int32_t, std::int32_t scale) {
    gen.sheetOffsetX = 0;
    gen.sheetOffsetY = 0;
    gen.sheetScale = scale;
    kvDraw& draw = gen.draw;
    gen.colWhite = draw.addColor(255, 255, 255);
    gen.colBlack = draw.addColor(0, 0, 0);
    gen.colRed = draw.addColor(255, 0, 0);
    gen.colBlue = draw.addColor(94, 94, 255);
    gen.colOlive = draw.addColor(170, 170, 0);
    gen.colTan = draw.addColor(240, 180, 120);
    gen.colGreen = draw.addColor(0, 255, 0);
    gen.colDarkGreen = draw.addColor(0, 95, 0);
    gen.colSeaGreen = draw.addColor(0, 128, 74);
    gen.colGrey = draw.addColor(138, 138, 138);
    gen.colSilver = draw.addColor(192, 192, 192);
}

void fillMapBox(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t colour) {
    gen.draw.addBox(wrapSub(toSheetX(gen, x1), 1), wrapSub(toSheetY(gen, y1), 1),
                    wrapAdd(toSheetX(gen, x2), 1), wrapAdd(toSheetY(gen, y2), 1), colour);
}

void fillRoomBox(Generation& gen, const Room& room, std::int32_t colour) {
    const std::int32_t first = gen.draw.commandCount;
    fillMapBox(gen, room.minX, room.maxY, room.maxX, room.minY, colour);
    gen.record(FeatureKind::RoomFloor, first, ownerOf(room), room.minX, room.minY, room.maxX,
               room.maxY);
}

void drawPath(Generation& gen, const Path& path, std::int32_t colour, std::int32_t penWidth) {
    for (std::int32_t i = 1; i < path.count; ++i) {
        drawMapLine(gen, path.points[i - 1].x, path.points[i - 1].y, path.points[i].x,
                    path.points[i].y, colour, penWidth);
    }
    if (path.closed && path.count > 0) {
        const kvPoint last = path.points[path.count - 1];
        drawMapLine(gen, last.x, last.y, path.points[0].x, path.points[0].y, colour, penWidth);
    }
}

// The door symbol: its strokes and the gap it records are drawn here alone.
void drawDoorV(Generation& gen, std::int32_t x, std::int32_t y, bool closed, FeatureOwner owner) {
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, x, y - 4, x, y + 4, gen.colBlack, gen.wallWidth);
    drawMapLine(gen, x, y - 2, x, y + 2, gen.colWhite, gen.openingWidth);
    if (closed) {
        drawMapLine(gen, x, y - 2, x, y + 2, gen.colBlack, 1);
    }
    gen.record(FeatureKind::Door, first, owner, x, y - 2, x, y + 2, closed);
}

void drawDoorH(Generation& gen, std::int32_t x, std::int32_t y, bool closed, FeatureOwner owner) {
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, x - 4, y, x + 4, y, gen.colBlack, gen.wallWidth);
    drawMapLine(gen, x - 2, y, x + 2, y, gen.colWhite, gen.openingWidth);
    if (closed) {
        drawMapLine(gen, x - 2, y, x + 2, y, gen.colBlack, 1);
    }
    gen.record(FeatureKind::Door, first, owner, x - 2, y, x + 2, y, closed);
}

void drawDoorLeaf(Generation& gen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, FeatureOwner owner) {
    const std::int32_t first = gen.draw.commandCount;
    drawMapLine(gen, x1, y1, x2, y2, gen.colWhite, gen.openingWidth);
    drawMapLine(gen, x1, y1, x2, y2, gen.colBlack, 1);
    gen.record(FeatureKind::DoorLeaf, first, owner, x1, y1, x2, y2, true);
}

void drawRoomNumber(Generation& gen, const Room& room, std::int32_t number) {
    // Corner 0 top left, 1 bottom left, 2 bottom right, anything else top
    // right. Chosen by selects rather than a switch, whose outcome follows the
    // random layout and so mispredicts.
    const std::int32_t o = room.orientation;
    const bool left = (o == 0) | (o == 1);
    const bool bottom = (o == 1) | (o == 2);
    const std::int32_t x = pickOf(left, room.minX + 2, room.maxX - 7);
    const std::int32_t y = pickOf(bottom, room.maxY - 6, room.minY + 2);
    char text[11];  // "%d" of any 32-bit number
    const auto written = std::to_chars(text, text + sizeof text, number);
    const std::int32_t first = gen.draw.commandCount;
    gen.draw.addText(toSheetX(gen, x), toSheetY(gen, y), text,
                     static_cast<std::size_t>(written.ptr - text), gen.colRed);
    gen.record(FeatureKind::RoomNumber, first, ownerOf(room), x, y, x, y, false, number);
}

void drawSheetTexts(Generation& gen, const char* mapName) {
    const std::int32_t credit = gen.draw.commandCount;
    gen.draw.addText(26, 1, creditLine, gen.colRed);
    gen.record(FeatureKind::CreditLine, credit, {}, 26, 1, 26, 1);
    const std::int32_t name = gen.draw.commandCount;
    gen.draw.addText(360, 668, mapName, gen.colRed);
    gen.record(FeatureKind::MapName, name, {}, 360, 668, 360, 668);
}

}  // namespace torvane
