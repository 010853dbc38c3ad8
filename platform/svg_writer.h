// The SVG writer: a canvas that writes every operation as an SVG element as
// it comes, one element per stroke, fill or pixel and the texts as text.
// Runs of elements in one pen, one fill colour or one font share a <g>
// element that carries those attributes, so each element holds only its
// geometry. Numbers are written with std::to_chars.
//
// The drawing follows the painter canvas: fills cover their half-open boxes,
// pen lines run through the centres of their end units with round caps (one
// unit wide: square caps), a zero-length stroke leaves the round dot of its
// pen, and a text stands with its top-left corner at its point in the font
// of its character-cell height.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/picture.h"

namespace torvane::platform {

class SvgCanvas final : public StatefulCanvas {
  public:
    // A drawing of width by height canvas units, one canvas unit to one CSS
    // pixel, titled `title` and described by `description`.
    SvgCanvas(int width, int height, std::string_view title, std::string_view description);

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
    struct Font {
        int pixelSize;
        int ascent;
        int height;
    };

    void useGroup(const Group& group);
    void fillBox(int x0, int y0, int x1, int y1, ColorRef color);
    const Font& font();

    void number(int value);
    void number(double value);
    void color(ColorRef color);

    std::string out_;
    Group group_;
    int x_ = 0;
    int y_ = 0;
    std::map<int, Font> fonts_;
};

// The picture as an SVG document of width by height canvas units.
QByteArray encodeSvg(const Picture& picture, int width, int height, const QString& title);

}  // namespace torvane::platform
