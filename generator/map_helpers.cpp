/*
 * Appends boxes, lines, doors and texts to the generation's drawing list, taking map coordinates
 * to the sheet through the offset and scale held in the generation. initSheet has to run before
 * any drawing, because it sets that scale and the colour values the other functions pass on. A
 * function that records a feature notes the list's command count, appends its commands, then hands
 * that count to gen.record with the position in map units. fillMapBox and drawPath only draw and
 * leave recording to their callers.
 */
#include "generator/map_helpers.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "generator/fast_paths.h"
#include "generator/wrapping.h"

namespace torvane {

const char* const creditLine = "Torvane dungeon maps by Arkwend - www.arkwend.example";

// The offset is in map units, since toSheetX and toSheetY add it before they multiply by the
// scale. It affects only what is drawn afterwards; commands already appended keep their
// coordinates.
void setSheetOffset(Generation& gen, std::int32_t x, std::int32_t y) {
    gen.sheetOffsetX = x;
    gen.sheetOffsetY = y;
}

// Resets the offset, so a call to setSheetOffset has to come after this one to have effect.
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
    // The one-unit margin is applied after the transform, so it stays one sheet unit at any scale:
    // with offset 0 and scale 2, x1 = 40 gives 79 and x2 = 60 gives 121.
    gen.draw.addBox(wrapSub(toSheetX(gen, x1), 1), wrapSub(toSheetY(gen, y1), 1),
                    wrapAdd(toSheetX(gen, x2), 1), wrapAdd(toSheetY(gen, y2), 1), colour);
}

void fillRoomBox(Generation& gen, const Room& room, std::int32_t colour) {
    // Read before the box is appended, so it marks where this room's commands begin. The record
    // below takes the room's own bounds, not the pushed-out box.
    const std::int32_t first = gen.draw.commandCount;
    fillMapBox(gen, room.minX, room.maxY, room.maxX, room.minY, colour);
    gen.record(FeatureKind::RoomFloor, first, ownerOf(gen, room), room.minX, room.minY, room.maxX,
               room.maxY);
}

void drawPath(Generation& gen, const Path& path, std::int32_t colour, std::int32_t penWidth) {
    // Gives the same four lines in the same order as the loop and closing line below. An open path
    // of four points has only three segments, hence the test of closed.
    if (fastPaths && path.count == 4 && path.closed) {
        // A room's outline (every path the generator draws): its four corners
        // taken to the sheet once each, where the loop takes each twice.
        std::int32_t sx[4];
        std::int32_t sy[4];
        for (std::size_t i = 0; i < 4; ++i) {
            sx[i] = toSheetX(gen, path.points[i].x);
            sy[i] = toSheetY(gen, path.points[i].y);
        }
        kvDraw& draw = gen.draw;
        draw.addLine(sx[0], sy[0], sx[1], sy[1], colour, penWidth);
        draw.addLine(sx[1], sy[1], sx[2], sy[2], colour, penWidth);
        draw.addLine(sx[2], sy[2], sx[3], sy[3], colour, penWidth);
        draw.addLine(sx[3], sy[3], sx[0], sy[0], colour, penWidth);
        return;
    }
    for (std::int32_t i = 1; i < path.count; ++i) {
        drawMapLine(gen, path.points[i - 1].x, path.points[i - 1].y, path.points[i].x,
                    path.points[i].y, colour, penWidth);
    }
    // The count test keeps an empty closed path from reading points[-1]. A closed path of one
    // point gets a single line from that point to itself.
    if (path.closed && path.count > 0) {
        const kvPoint last = path.points[path.count - 1];
        drawMapLine(gen, last.x, last.y, path.points[0].x, path.points[0].y, colour, penWidth);
    }
}

// The door symbol: its strokes and the gap it records are drawn here alone.
void drawDoorV(Generation& gen, std::int32_t x, std::int32_t y, bool closed, FeatureOwner owner) {
    const std::int32_t first = gen.draw.commandCount;
    // The order matters, as each stroke covers part of the one before. For y = 20 the black runs
    // from 16 to 24 and the white from 18 to 22, which leaves jambs at 16 to 18 and 22 to 24.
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

namespace {

// "0" to "99", each NUL-padded to a short text's eight bytes.
constexpr auto smallNumberTexts = [] {
    // Value-initialised to zeros, which supplies the NUL padding after the one or two digits
    // written.
    std::array<kvDraw::ShortText, 100> texts{};
    for (std::size_t n = 0; n < texts.size(); ++n) {
        if (n < 10) {
            texts[n][0] = static_cast<char>('0' + n);
        } else {
            texts[n][0] = static_cast<char>('0' + n / 10);
            texts[n][1] = static_cast<char>('0' + n % 10);
        }
    }
    return texts;
}();

}  // namespace

void drawRoomNumber(Generation& gen, const Room& room, std::int32_t number) {
    // Corner 0 top left, 1 bottom left, 2 bottom right, anything else top
    // right. Chosen by selects rather than a switch, whose outcome follows the
    // random layout and so mispredicts.
    const std::int32_t o = room.orientation;
    // The single | evaluates both comparisons, where || could bring back a branch.
    const bool left = (o == 0) | (o == 1);
    const bool bottom = (o == 1) | (o == 2);
    // For a room from x = 40 to 60 this gives 42 on the left or 53 on the right.
    const std::int32_t x = pickOf(left, room.minX + 2, room.maxX - 7);
    const std::int32_t y = pickOf(bottom, room.maxY - 6, room.minY + 2);
    const std::int32_t first = gen.draw.commandCount;
    // The bounds keep the table index valid and the length at one or two digits; zero, negative
    // and larger numbers take the general way.
    if (fastPaths && number > 0 && number < 100) {
        // Every map's numbers (1 to 40): the text from a table, copied as
        // one word rather than by a copy of its length.
        const auto& digits = smallNumberTexts[static_cast<std::size_t>(number)];
        gen.draw.addShortText(toSheetX(gen, x), toSheetY(gen, y), digits, number < 10 ? 1 : 2,
                              gen.colRed);
    } else {
        // The longest case, -2147483648, fills all 11 characters. to_chars adds no terminator, so
        // the length is passed along with the text.
        char text[11];  // "%d" of any 32-bit number
        const auto written = std::to_chars(text, text + sizeof text, number);
        gen.draw.addText(toSheetX(gen, x), toSheetY(gen, y), text,
                         static_cast<std::size_t>(written.ptr - text), gen.colRed);
    }
    gen.record(FeatureKind::RoomNumber, first, ownerOf(gen, room), x, y, x, y, false, number);
}

void drawSheetTexts(Generation& gen, const char* mapName) {
    const std::int32_t credit = gen.draw.commandCount;
    // Both texts are placed directly in sheet units, so neither the offset nor the scale moves
    // them.
    gen.draw.addText(26, 1, creditLine, gen.colRed);
    gen.record(FeatureKind::CreditLine, credit, {}, 26, 1, 26, 1);
    const std::int32_t name = gen.draw.commandCount;
    gen.draw.addText(360, 668, mapName, gen.colRed);
    gen.record(FeatureKind::MapName, name, {}, 360, 668, 360, 668);
}

}  // namespace torvane
