// The WebAssembly side of the browser page. It makes a map with the same
// generator sources as the desktop build and leaves the drawing list in memory,
// where the page reads the colour table, the commands and the texts directly.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "console/escaped_text.h"
#include "drawing/draw_list.h"
#include "dump/map_dump.h"
#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"

namespace {

// Where the page finds the list of the last map made: 32-bit words, in this
// order. Pointers are addresses in the module's memory.
struct ListView {
    std::int32_t colorCount;
    const std::int32_t* red;
    const std::int32_t* green;
    const std::int32_t* blue;
    std::int32_t commandCount;
    const std::int16_t* code;
    const std::int16_t* x;
    const std::int16_t* y;
    const std::int16_t* color;
    const std::int16_t* width;
    std::int32_t textCount;
    const char* const* texts;
    std::uint32_t drawsLow;   // the raw random draws the map consumed,
    std::uint32_t drawsHigh;  // as two halves of a 64-bit count
};
static_assert(sizeof(void*) == 4, "the page reads the view as 32-bit words");

std::unique_ptr<torvane::kvDraw> current;
std::int32_t currentNumber = 0;
// The last file made for the page, and the bytes the page hands in.
std::string file;
std::string input;
const char* textTable[torvane::kvDraw::maxTexts];
ListView view;

}  // namespace

extern "C" {

// Makes the map of `number` with its default name. Returns the address of the
// list's view, or 0 when the generator refused (the previous map is gone).
EMSCRIPTEN_KEEPALIVE const ListView* torvaneMake(std::int32_t number) {
    current.reset();
    view = ListView{};
    try {
        auto draw = std::make_unique<torvane::kvDraw>();
        torvane::GenerationStats stats;
        const std::string name = torvane::defaultMapName(number);
        torvane::makeDungeonWithStats(number, name.c_str(), *draw, stats);
        current = std::move(draw);
        currentNumber = number;
        view.drawsLow = static_cast<std::uint32_t>(stats.draws);
        view.drawsHigh = static_cast<std::uint32_t>(stats.draws >> 32);
    } catch (const std::exception&) {
        return nullptr;
    }
    const torvane::kvDraw& d = *current;
    for (int k = 0; k < torvane::kvDraw::maxTexts; ++k) {
        textTable[k] = k < d.textCount ? d.texts[k].get() : nullptr;
    }
    view.colorCount = d.colorCount;
    view.red = d.red;
    view.green = d.green;
    view.blue = d.blue;
    view.commandCount = d.commandCount;
    view.code = d.code;
    view.x = d.x;
    view.y = d.y;
    view.color = d.color;
    view.width = d.width;
    view.textCount = d.textCount;
    view.texts = textTable;
    return &view;
}

// A buffer of `size` bytes for the page to fill (the PNG of a Universal VTT
// file), or 0 when there is no room.
EMSCRIPTEN_KEEPALIVE char* torvaneInput(std::int32_t size) {
    try {
        input.assign(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
    } catch (const std::exception&) {
        return nullptr;
    }
    return input.data();
}

// The file `kind` of the last map made: 0 the room key (Markdown), 1 the
// Universal VTT file with the input buffer as its picture at `pixelsPerCell`,
// 2 the map data (JSON).
// Returns the file's bytes (torvaneFileSize of them), or 0 when it could not
// be made.
EMSCRIPTEN_KEEPALIVE const char* torvaneFile(std::int32_t kind, std::int32_t pixelsPerCell) {
    file.clear();
    if (!current) {
        return nullptr;
    }
    try {
        const torvane::model::MapModel model =
            torvane::model::buildMapModel(currentNumber, "kvDun" + std::to_string(currentNumber));
        if (kind == 0) {
            file = torvane::model::roomKey(model);
        } else if (kind == 1) {
            file = torvane::model::universalVtt(model, input, pixelsPerCell);
        } else if (kind == 2) {
            file = torvane::model::mapJson(model);
        } else {
            return nullptr;
        }
    } catch (const std::exception&) {
        file.clear();
        return nullptr;
    }
    return file.data();
}

EMSCRIPTEN_KEEPALIVE std::int32_t torvaneFileSize() {
    return static_cast<std::int32_t>(file.size());
}

// The name, without extension, that the window's save proposes for map
// `number` leaving out the room numbers (bit 0 of `leaveOut`) and the grid
// dots (bit 1): a NUL-terminated text that stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* torvaneFileName(std::int32_t number, std::int32_t leaveOut) {
    static std::string name;
    name = torvane::exporting::exportName(
        number, torvane::exporting::LeaveOut{(leaveOut & 1) != 0, (leaveOut & 2) != 0});
    return name.c_str();
}

// The first `size` bytes of the input buffer as the page echoes them: control
// characters and broken UTF-8 escaped, as every message of the window and the
// command line does. A NUL-terminated text that stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* torvaneEscaped(std::int32_t size) {
    static std::string text;
    try {
        text = torvane::exporting::escapeControls(
            std::string_view(input).substr(0, static_cast<std::size_t>(size < 0 ? 0 : size)));
    } catch (const std::exception&) {
        text.clear();
    }
    return text.c_str();
}

}  // extern "C"
