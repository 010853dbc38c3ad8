// The WebAssembly side of the browser page. It makes a map with the same
// generator sources as the desktop build and leaves the drawing list in memory,
// where the page reads the colour table, the commands and the texts directly.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"
#include "generator/map_dump.h"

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

}  // extern "C"
