// The outlines of the sheet's font, as the build takes them from the font
// file (make_glyph_outlines.cpp) and compiles them in: the glyphs of the 95
// printable ASCII characters, their advances and the font's kerning between
// them, in font units (y up from the baseline). Every build carries the same
// numbers, so every build sets the same text pixels (text_glyphs.h).
#pragma once

#include <cstdint>

namespace torvane::platform::outlines {

// One step of a glyph's contours, as stb_truetype gives them: a move to
// (x, y) that starts a contour, a line to it, or a quadratic curve to it
// through the control point (cx, cy).
enum class Step : std::uint8_t { Move = 1, Line = 2, Curve = 3 };

struct Point {
    std::int16_t x;
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
    Step step;
};

// A character's glyph: its advance, the box of its outline and its points
// [first, first + count) in Font::points. A character the font lacks has
// `present` false and draws nothing; a space has no points.
struct Glyph {
    bool present;
    std::int16_t advance;
    std::int16_t x0;
    std::int16_t y0;
    std::int16_t x1;
    std::int16_t y1;
    std::int32_t first;
    std::int32_t count;
};

// The adjustment of the advance between two characters, sorted by pair.
struct Kerning {
    std::uint8_t first;
    std::uint8_t second;
    std::int16_t adjust;
};

struct Font {
    int unitsPerEm;
    // Above and below the baseline, both positive, and the height of the
    // capital H.
    int ascent;
    int descent;
    int capHeight;
    // By byte; the bytes past printable ASCII have none.
    const Glyph* glyphs;
    const Point* points;
    int pointCount;
    const Kerning* kerning;
    int kerningCount;
};

// The sheet's font, DejaVu Sans.
extern const Font sheetFontOutlines;

}  // namespace torvane::platform::outlines
