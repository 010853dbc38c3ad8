// The pixels of texts for the raster renderer, in standard C++ alone: the
// sheet's font is compiled into every build (glyph_outlines.h) and set by
// stb_truetype's rasteriser, so that the window, the bitmap, PNG and Universal
// VTT exports and the browser page give the same text pixels at every scale.
// Vector outputs (metafile, SVG, PDF, printing) keep their real fonts.
//
// A text of canvas font height h at scale S (pixels per canvas unit):
// - its em is the painter canvas's: the largest em size whose character cell
//   (ascent and descent, each rounded) still fits h; -h for a negative h,
//   13 for 0. The em is em * S pixels, the baseline round(ascent * S) pixels
//   below the pixel that holds the text's top-left point;
// - the outlines are stretched upright so that the capital H stands a whole
//   number of pixels tall, and each glyph is moved sideways by the eighth of
//   a pixel, within half a pixel, that leaves the fewest half-covered pixels
//   (the first of the nearest to no move among equals): digits and letters
//   keep crisp, even stems without the font's own hinting;
// - a pixel is the text's when at least half of it is covered (aliased, one
//   colour, as the desktop has always set texts);
// - each glyph starts a whole number of pixels after the one before: its
//   advance, with the font's kerning to the next character, rounded. A byte
//   the font has no glyph for draws nothing and takes no room.
#pragma once

#include <string_view>

#include "platform/glyphs.h"

namespace torvane::platform {

// The measures of the font of a canvas font height, in canvas units.
struct TextFont {
    int em = 0;
    int ascent = 0;
    int descent = 0;
};
TextFont textFontOf(int fontHeight);

// This thread's glyphs. A stamp it returns stays valid until its next call.
// A text whose em would be more than 2048 pixels is not stamped (null).
Glyphs& textGlyphs();

}  // namespace torvane::platform
