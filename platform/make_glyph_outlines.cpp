// Writes the C++ source of the sheet font's outlines (glyph_outlines.h) from
// a TrueType file, for the build:
//   make_glyph_outlines DejaVuSans.ttf glyph_outlines_data.cpp
// The font is read once here, by stb_truetype, so that the programs and the
// browser page carry the outlines of the characters the sheet's texts are
// written in (some 20 KB) instead of the whole font file (some 750 KB), and
// read no file at run time.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The characters the sheet's texts are written in: printable ASCII. (Latin-1's
// upper half, which no map writes, would add some 12 KB to the page's
// 120 KB budget.)
bool printable(int c) {
    return c >= 0x20 && c <= 0x7E;
}

int fail(const std::string& message) {
    std::cerr << "make_glyph_outlines: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail("usage: make_glyph_outlines FONT.ttf OUT.cpp");
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        return fail(std::string("cannot read ") + argv[1]);
    }
    stbtt_fontinfo font;
    if (file.empty() || stbtt_GetFontOffsetForIndex(file.data(), 0) < 0 ||
        !stbtt_InitFont(&font, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
        return fail(std::string(argv[1]) + " is no TrueType font");
    }
    const int unitsPerEm = ttUSHORT(font.data + font.head + 18);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    int hx0 = 0;
    int hy0 = 0;
    int hx1 = 0;
    int capHeight = 0;
    if (stbtt_FindGlyphIndex(&font, 'H') == 0 ||
        !stbtt_GetCodepointBox(&font, 'H', &hx0, &hy0, &hx1, &capHeight)) {
        return fail(std::string(argv[1]) + " has no capital H to measure");
    }

    std::ostringstream points;
    std::ostringstream glyphs;
    int pointCount = 0;
    for (int c = 0; c < 256; ++c) {
        const int glyph = printable(c) ? stbtt_FindGlyphIndex(&font, c) : 0;
        if (glyph == 0) {
            glyphs << "    {false, 0, 0, 0, 0, 0, 0, 0},\n";
            continue;
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1);
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(&font, glyph, &vertices);
        for (int i = 0; i < count; ++i) {
            const stbtt_vertex& v = vertices[i];
            if (v.type == STBTT_vcubic) {
                stbtt_FreeShape(&font, vertices);
                return fail(std::string(argv[1]) +
                            " has cubic outlines; a TrueType font is needed");
            }
            points << "    {" << v.x << ", " << v.y << ", " << v.cx << ", " << v.cy << ", Step("
                   << int{v.type} << ")},\n";
        }
        stbtt_FreeShape(&font, vertices);
        glyphs << "    {true, " << advance << ", " << x0 << ", " << y0 << ", " << x1 << ", " << y1
               << ", " << pointCount << ", " << count << "},  // " << c << "\n";
        pointCount += count;
    }
    std::ostringstream kerning;
    int kerningCount = 0;
    for (int a = 0; a < 256; ++a) {
        const int first = printable(a) ? stbtt_FindGlyphIndex(&font, a) : 0;
        for (int b = 0; b < 256 && first != 0; ++b) {
            const int second = printable(b) ? stbtt_FindGlyphIndex(&font, b) : 0;
            const int adjust = second != 0 ? stbtt_GetGlyphKernAdvance(&font, first, second) : 0;
            if (adjust != 0) {
                kerning << "    {" << a << ", " << b << ", " << adjust << "},\n";
                ++kerningCount;
            }
        }
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by the build from the sheet's font file (make_glyph_outlines.cpp).\n"
        << "#include \"platform/glyph_outlines.h\"\n\n"
        << "namespace torvane::platform::outlines {\n\nnamespace {\n\n"
        << "constexpr Point points[] = {\n"
        << points.str() << "};\n\n"
        << "constexpr Glyph glyphs[256] = {\n"
        << glyphs.str() << "};\n\n"
        << "constexpr Kerning kerning[] = {\n"
        << (kerningCount > 0 ? kerning.str() : "    {0, 0, 0},\n") << "};\n\n"
        << "}  // namespace\n\n"
        << "const Font sheetFontOutlines{" << unitsPerEm << ", " << ascent << ", " << -descent
        << ", " << capHeight << ", glyphs, points, " << pointCount << ", kerning, " << kerningCount
        << "};\n\n"
        << "}  // namespace torvane::platform::outlines\n";
    out.close();
    if (!out) {
        std::remove(argv[2]);
        return fail(std::string("cannot write ") + argv[2]);
    }
    return 0;
}
