// The SVG writer: a canvas that writes every operation as an SVG element as
// it comes, one element per stroke, fill or pixel and the texts as text.
// Runs of elements in one pen, one fill colour or one font share a <g>
// element that carries those attributes, so each element holds only its
// geometry. Numbers are written with std::to_chars. Standard C++ only: the
// font's measures come from the caller, so that the desktop programs and the
// browser page write the same bytes.
//
// The drawing follows the painter canvas: fills cover their half-open boxes,
// pen lines run through the centres of their end units with round caps (one
// unit wide: square caps), a zero-length stroke leaves the round dot of its
// pen, and a text stands with its top-left corner at its point in the font
// of its character-cell height.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace torvane::platform {

// A font as the SVG drawing names it: its pixel size, and its ascent and
// character-cell height in pixels.
struct SvgFont {
    int pixelSize = 0;
    int ascent = 0;
    int height = 0;
};

// The measures of the fonts a drawing's texts are set in.
class SvgFonts {
  public:
    virtual ~SvgFonts() = default;
    // The family the texts are set in.
    virtual std::string family() const = 0;
    // The font of a canvas font height (see Canvas::setFontHeight).
    virtual SvgFont font(int height) const = 0;
    // How far the text reaches in that font, in pixels: the width of the
    // background a solid brush puts behind it.
    virtual int advance(int height, std::string_view text) const = 0;
};

class SvgCanvas final : public StatefulCanvas {
  public:
    // A drawing of width by height canvas units, one canvas unit to one CSS
    // pixel, titled `title` and described by `description`, its texts
    // measured by `fonts`, which must outlive the canvas.
    SvgCanvas(int width, int height, std::string_view title, std::string_view description,
              const SvgFonts& fonts);

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void fillRect(const Rect& rect) override;
    void setPixel(int x, int y, ColorRef color) override;
    void textOut(int x, int y, std::string_view text) override;

    // The complete document for the operations so far.
    std::string finish() const;

  private:
    // What the open <g> element sets for its children.
    struct Group {
        enum class Kind : std::uint8_t { None, Fill, Stroke, Text };
        Kind kind = Kind::None;
        ColorRef color = 0;
        int penWidth = 0;  // strokes
        int fontSize = 0;  // texts: the font's pixel size
        friend bool operator==(const Group&, const Group&) = default;
    };

    void useGroup(const Group& group);
    void fillBox(int x0, int y0, int x1, int y1, ColorRef color);
    const SvgFont& font();

    void number(int value);
    // The value twice / 2, a whole or half unit.
    void half(std::int64_t twice);
    void color(ColorRef color);

    const SvgFonts& fonts_;
    std::string out_;
    Group group_;
    int x_ = 0;
    int y_ = 0;
    std::map<int, SvgFont> measured_;
};

}  // namespace torvane::platform
