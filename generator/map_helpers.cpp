#include "generator/map_helpers.h"

#include <string>

#include "generator/wrapping.h"

namespace torvane {

constinit thread_local kvDraw* curDraw = nullptr;
constinit thread_local Random* curRandom = nullptr;
constinit thread_local IntArray* curGrid = nullptr;

constinit thread_local std::int32_t corridorWidth = 17;
constinit thread_local std::int32_t eraseWidth = 17;
constinit thread_local std::int32_t openingWidth = 3;
constinit thread_local std::int32_t wallWidth = 3;

constinit thread_local std::int32_t colWhite = 0;
constinit thread_local std::int32_t colBlack = 0;
constinit thread_local std::int32_t colRed = 0;
constinit thread_local std::int32_t colBlue = 0;
constinit thread_local std::int32_t colOlive = 0;
constinit thread_local std::int32_t colTan = 0;
constinit thread_local std::int32_t colGreen = 0;
constinit thread_local std::int32_t colDarkGreen = 0;
constinit thread_local std::int32_t colSeaGreen = 0;
constinit thread_local std::int32_t colGrey = 0;
constinit thread_local std::int32_t colSilver = 0;

constinit thread_local std::int32_t sheetOffsetX = 0;
constinit thread_local std::int32_t sheetOffsetY = 0;
constinit thread_local std::int32_t sheetScale = 2;

const char* const creditLine = "Torvane dungeon maps by Arkwend - www.arkwend.example";

void setSheetOffset(std::int32_t x, std::int32_t y) {
    sheetOffsetX = x;
    sheetOffsetY = y;
}

void initSheet(std::int32_t, std::int32_t, std::int32_t scale) {
    sheetOffsetX = 0;
    sheetOffsetY = 0;
    sheetScale = scale;
    colWhite = curDraw->addColor(255, 255, 255);
    colBlack = curDraw->addColor(0, 0, 0);
    colRed = curDraw->addColor(255, 0, 0);
    colBlue = curDraw->addColor(94, 94, 255);
    colOlive = curDraw->addColor(170, 170, 0);
    colTan = curDraw->addColor(240, 180, 120);
    colGreen = curDraw->addColor(0, 255, 0);
    colDarkGreen = curDraw->addColor(0, 95, 0);
    colSeaGreen = curDraw->addColor(0, 128, 74);
    colGrey = curDraw->addColor(138, 138, 138);
    colSilver = curDraw->addColor(192, 192, 192);
}

std::int32_t toSheetX(std::int32_t x) {
    return wrapMul(wrapAdd(x, sheetOffsetX), sheetScale);
}

std::int32_t toSheetY(std::int32_t y) {
    return wrapMul(wrapAdd(y, sheetOffsetY), sheetScale);
}

void drawMapLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t colour, std::int32_t penWidth) {
    curDraw->addLine(toSheetX(x1), toSheetY(y1), toSheetX(x2), toSheetY(y2), colour, penWidth);
}

void fillMapBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t colour) {
    curDraw->addBox(wrapSub(toSheetX(x1), 1), wrapSub(toSheetY(y1), 1), wrapAdd(toSheetX(x2), 1),
                    wrapAdd(toSheetY(y2), 1), colour);
}

void fillRoomBox(const Room& room, std::int32_t colour) {
    fillMapBox(room.minX, room.maxY, room.maxX, room.minY, colour);
}

void drawPath(const Path& path, std::int32_t colour, std::int32_t penWidth) {
    for (std::int32_t i = 1; i < path.count; ++i) {
        drawMapLine(path.points[i - 1].x, path.points[i - 1].y, path.points[i].x, path.points[i].y,
                    colour, penWidth);
    }
    if (path.closed != 0 && path.count > 0) {
        const kvPoint last = path.points[path.count - 1];
        drawMapLine(last.x, last.y, path.points[0].x, path.points[0].y, colour, penWidth);
    }
}

void drawDoorV(std::int32_t x, std::int32_t y, std::int32_t closed) {
    drawMapLine(x, y - 4, x, y + 4, colBlack, wallWidth);
    drawMapLine(x, y - 2, x, y + 2, colWhite, openingWidth);
    if (closed != 0) {
        drawMapLine(x, y - 2, x, y + 2, colBlack, 1);
    }
}

void drawDoorH(std::int32_t x, std::int32_t y, std::int32_t closed) {
    drawMapLine(x - 4, y, x + 4, y, colBlack, wallWidth);
    drawMapLine(x - 2, y, x + 2, y, colWhite, openingWidth);
    if (closed != 0) {
        drawMapLine(x - 2, y, x + 2, y, colBlack, 1);
    }
}

void drawDoorLeaf(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    drawMapLine(x1, y1, x2, y2, colWhite, openingWidth);
    drawMapLine(x1, y1, x2, y2, colBlack, 1);
}

void drawRoomNumber(const Room& room, std::int32_t number) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    switch (room.orientation) {
        case 0:  // top left
            x = room.minX + 2;
            y = room.minY + 2;
            break;
        case 1:  // bottom left
            x = room.minX + 2;
            y = room.maxY - 6;
            break;
        case 2:  // bottom right
            x = room.maxX - 7;
            y = room.maxY - 6;
            break;
        default:  // top right
            x = room.maxX - 7;
            y = room.minY + 2;
            break;
    }
    curDraw->addText(toSheetX(x), toSheetY(y), std::to_string(number).c_str(), colRed);
}

void drawSheetTexts(const char* mapName) {
    curDraw->addText(26, 1, creditLine, colRed);
    curDraw->addText(360, 668, mapName, colRed);
}

}  // namespace torvane
