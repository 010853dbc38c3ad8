// The WebAssembly side of the browser page: every rule of a map and every
// byte of a download is the desktop build's own code, compiled for the
// browser. The page hands in texts and pixels through one input buffer and
// takes the answers out of one output buffer; it keeps no rule of its own.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/dungeon_number.h"
#include "console/escaped_text.h"
#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "drawing/sheet.h"
#include "dump/map_dump.h"
#include "model/map_files.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/model_file_bytes.h"
#include "pictures/sheet_pixels.h"
#include "platform/png_pixels.h"
#include "platform/sheet_font.h"
#include "platform/svg_canvas.h"
#include "platform/text_glyphs.h"

namespace {

using namespace torvane;

// Where the page finds the list of the map on show: 32-bit words, in this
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
};
static_assert(sizeof(void*) == 4, "the page reads the view as 32-bit words");

// The map on show: made under its export name, as every export names it,
// without what the players' copy leaves out.
std::unique_ptr<kvDraw> shown;
std::int32_t shownNumber = 0;
// The level the room key and the map data are stocked for.
int level = contents::lowestLevel;
// The last answer made for the page, and the bytes the page hands in.
std::string output;
std::string input;
const char* textTable[kvDraw::maxTexts];
ListView view;

// What the page's switches leave out: bit 0 the room numbers, bit 1 the grid dots.
exporting::LeaveOut leaveOutOf(std::int32_t bits) {
    return {(bits & 1) != 0, (bits & 2) != 0};
}

std::string_view inputText(std::int32_t size) {
    const std::size_t n = size < 0 ? 0 : static_cast<std::size_t>(size);
    return std::string_view(input).substr(0, n);
}

// The map on show rendered onto `pixels`, width by height, one sheet unit
// `scale` pixels wide, in `paints`, the texts set as every build sets them.
void renderShown(std::vector<std::uint32_t>& pixels, int width, int height, double scale,
                 const raster::Paints<std::uint32_t>& paints) {
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const raster::Surface<std::uint32_t> surface{pixels.data(), width, width, height};
    raster::render(*shown, surface, paints,
                   raster::Options{scale, true, true, &platform::textGlyphs()});
}

// The map on show as torvane-cli's PNG export renders it at `scale`: the
// sheet's size at that scale, 0xFFRRGGBB pixels for the encoders.
platform::PixelRows sheetAt(std::vector<std::uint32_t>& pixels, double scale) {
    exporting::requireScale(scale);
    const exporting::SheetPixels size = exporting::sheetPixelsAt(scale);
    renderShown(pixels, size.width, size.height, scale, raster::argbPaints(*shown));
    return {pixels.data(), size.width, size.height, size.width};
}

}  // namespace

extern "C" {

// A buffer of `size` bytes for the page to fill (a text, or pixels), or 0
// when there is no room. It stays until the next call.
EMSCRIPTEN_KEEPALIVE char* torvaneInput(std::int32_t size) {
    try {
        input.assign(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
    } catch (const std::exception&) {
        return nullptr;
    }
    return input.data();
}

// The number in the first `size` bytes of the input, UTF-8 text from the
// number field: with `step` 0 the map that Make makes for it, with -1 or +1
// the number that "<-" or "->" writes into the field.
EMSCRIPTEN_KEEPALIVE std::int32_t torvaneNumber(std::int32_t size, std::int32_t step) {
    const std::int32_t read = exporting::readDungeonNumber(inputText(size));
    return step == 0 ? exporting::mapNumberOf(read) : exporting::steppedNumber(read, step);
}

// The highest number that "->" writes, the top of Random's range too.
EMSCRIPTEN_KEEPALIVE std::int32_t torvaneHighestStep() {
    return exporting::highestStep;
}

// Makes map `number` for showing, leaving out what `leaveOut` says. Returns
// the address of its list's view, or 0 when it could not be made (the map
// on show is then gone).
EMSCRIPTEN_KEEPALIVE const ListView* torvaneMake(std::int32_t number, std::int32_t leaveOut) {
    shown.reset();
    view = ListView{};
    try {
        exporting::MadeMap made =
            exporting::makeMap(number, exporting::exportName(number), leaveOutOf(leaveOut),
                               exporting::Record::ListOnly);
        shown = std::move(made.draw);
        shownNumber = number;
    } catch (const std::exception&) {
        return nullptr;
    }
    const kvDraw& d = *shown;
    for (int k = 0; k < kvDraw::maxTexts; ++k) {
        textTable[k] = k < d.textCount ? d.texts[k].get() : nullptr;
    }
    view = ListView{d.colorCount, d.red, d.green, d.blue,  d.commandCount, d.code,
                    d.x,          d.y,   d.color, d.width, d.textCount,    textTable};
    return &view;
}

// The sheet's width (`which` 0) or height (1) in sheet units, or a grid
// cell's side (2).
EMSCRIPTEN_KEEPALIVE std::int32_t torvaneSheet(std::int32_t which) {
    return which == 0 ? sheet::width : which == 1 ? sheet::height : sheet::unitsPerCell;
}

// The map on show rendered at `scale` pixels a sheet unit onto `width` by
// `height` pixels, as a canvas holds them (red, green, blue and alpha bytes),
// 4 width height bytes that stay until the next call; 0 when it could not be
// rendered.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* torvaneRender(double scale, std::int32_t width,
                                                        std::int32_t height) {
    static std::vector<std::uint32_t> pixels;
    if (!shown || !(scale > 0) || width < 1 || height < 1) {
        return nullptr;
    }
    try {
        // 0xFFRRGGBB as red, green, blue and alpha bytes in memory.
        const auto bytes = [](std::uint32_t argb) {
            return (argb & 0xFF00FF00u) | (argb & 0xFFu) << 16 | (argb >> 16 & 0xFFu);
        };
        raster::Paints<std::uint32_t> paints = raster::argbPaints(*shown);
        for (std::uint32_t& pixel : paints.bySlot) {
            pixel = bytes(pixel);
        }
        paints.outside = bytes(paints.outside);
        paints.background = bytes(paints.background);
        renderShown(pixels, width, height, scale, paints);
    } catch (const std::exception&) {
        pixels.clear();
        return nullptr;
    }
    return pixels.data();
}

// The ranges of the page's fields, as torvane-cli export takes them: `which`
// 0 the PNG image's pixels per cell (from 1, a whole pixel, to the largest
// scale's), 1 the Universal VTT file's, 2 the level; `end` 0 the lowest, 1
// the highest. -1 for anything else.
EMSCRIPTEN_KEEPALIVE std::int32_t torvaneRange(std::int32_t which, std::int32_t end) {
    const auto pick = [end](int lowest, int highest) {
        return end == 0 ? lowest : end == 1 ? highest : -1;
    };
    switch (which) {
        case 0:
            return pick(1, static_cast<int>(exporting::maxScale * sheet::unitsPerCell));
        case 1:
            return pick(model::minPixelsPerCell, model::maxPixelsPerCell);
        case 2:
            return pick(contents::lowestLevel, contents::highestLevel);
        default:
            return -1;
    }
}

// Sets the level the room key and the map data are stocked for. Returns 1,
// or 0 for a level out of range (the level stays as it was).
EMSCRIPTEN_KEEPALIVE std::int32_t torvaneSetLevel(std::int32_t newLevel) {
    if (newLevel < contents::lowestLevel || newLevel > contents::highestLevel) {
        return 0;
    }
    level = newLevel;
    return 1;
}

// The files of the map on show, into the output buffer, made as torvane-cli
// export makes them (the room key and the map data stocked for the level
// set): 0 the room key (Markdown), 1 the Universal VTT file at
// `cell` pixels per cell, 2 the map data (JSON), 3 the PNG image at `cell`
// pixels per cell (scale cell / 20), 4 the SVG drawing, described by the
// map's export name. Returns the bytes (torvaneOutputSize of them), or 0
// when the file could not be made.
EMSCRIPTEN_KEEPALIVE const char* torvaneFile(std::int32_t kind, double cell) {
    output.clear();
    if (!shown) {
        return nullptr;
    }
    try {
        std::vector<std::uint32_t> pixels;
        if (kind == 3) {
            output = platform::encodePng(sheetAt(pixels, cell / sheet::unitsPerCell));
            return output.data();
        }
        if (kind == 4) {
            const std::string name = exporting::exportName(shownNumber);
            const platform::SheetFonts fonts;
            platform::SvgCanvas canvas(sheet::width, sheet::height, name, name, fonts);
            shown->render(canvas);
            output = canvas.finish();
            return output.data();
        }
        const model::MapModel model = exporting::mapModelOf(shownNumber);
        if (kind == 0) {
            output = exporting::roomKeyFile(model, {true, level});
        } else if (kind == 1) {
            const int pixelsPerCell = static_cast<int>(cell);
            exporting::requirePixelsPerCell(pixelsPerCell);
            output = exporting::universalVttFile(
                model, sheetAt(pixels, pixelsPerCell / double{sheet::unitsPerCell}), pixelsPerCell);
        } else if (kind == 2) {
            output = exporting::mapDataFile(model, {true, level});
        } else {
            return nullptr;
        }
    } catch (const std::exception&) {
        output.clear();
        return nullptr;
    }
    return output.data();
}

// The name, without extension, that the window's save proposes for map
// `number` leaving out the room numbers (bit 0 of `leaveOut`) and the grid
// dots (bit 1): a NUL-terminated text that stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* torvaneFileName(std::int32_t number, std::int32_t leaveOut) {
    static std::string name;
    name = exporting::exportName(number, leaveOutOf(leaveOut));
    return name.c_str();
}

// The first `size` bytes of the input buffer as the page echoes them: control
// characters and broken UTF-8 escaped, as every message of the window and the
// command line does. A NUL-terminated text that stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* torvaneEscaped(std::int32_t size) {
    static std::string text;
    try {
        text = exporting::escapeControls(inputText(size));
    } catch (const std::exception&) {
        text.clear();
    }
    return text.c_str();
}

// The plain-text dump of map `number` under its default name, exactly what
// `torvane-cli dump N` prints, into the output buffer; 0 when it could not
// be made. The page's digest is the SHA-256 of these bytes.
EMSCRIPTEN_KEEPALIVE const char* torvaneDump(std::int32_t number) {
    try {
        output = dumpMap(number, defaultMapName(number).c_str());
    } catch (const std::exception&) {
        output.clear();
        return nullptr;
    }
    return output.data();
}

EMSCRIPTEN_KEEPALIVE std::int32_t torvaneOutputSize() {
    return static_cast<std::int32_t>(output.size());
}

}  // extern "C"
