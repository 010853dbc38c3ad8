/*
 * Hands out one fixed set of measures and refuses by exception whatever it has no numbers for.
 */
#include "platform/sheet_font.h"

#include <stdexcept>

namespace torvane::platform {

SvgFont SheetFonts::font(int height) const {
    // Only an exact match passes: 0 and -14 throw too.
    if (height != sheetFontHeight) {
        throw std::invalid_argument("only the sheet's font of height 14 is measured here, not " +
                                    std::to_string(height));
    }
    return sheetFont;
}

int SheetFonts::advance(int /*height*/, std::string_view /*text*/) const {
    throw std::invalid_argument("a text on a solid background needs its font's advances");
}

}  // namespace torvane::platform
