// The canvas seam: everything that draws a map draws through this interface.
// It models the small part of a Windows-style device canvas that the renderer
// needs: a current position, a pen, a brush, a font, rectangle fills given by
// two corners, single pixels and text placed by its top-left corner.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvane::platform {

// A colour value in the platform order: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(int red, int green, int blue) {
    return static_cast<ColorRef>(red & 0xFF) | (static_cast<ColorRef>(green & 0xFF) << 8) |
           (static_cast<ColorRef>(blue & 0xFF) << 16);
}
constexpr int redOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

enum class BrushStyle : std::uint8_t { Solid, Clear };

// A rectangle given by two corners. The fill covers from (left, top) up to but
// not including column `right` and row `bottom`; corners given in the other
// order are normalised first (see normalized()).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // The half-open pixel box [x0, x1) x [y0, y1) that a fill of this rectangle
    // paints. With left > right the fill paints columns right .. left - 1, and
    // with top > bottom rows bottom .. top - 1: the smaller coordinate is always
    // included and the larger one excluded, as a device fill of a swapped
    // rectangle does.
    struct Box {
        int x0, y0, x1, y1;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Box normalized() const {
        return {left < right ? left : right, top < bottom ? top : bottom,
                left < right ? right : left, top < bottom ? bottom : top};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void moveTo(int x, int y) = 0;
    // A line from the current position to (x, y) in the current pen; the end
    // point becomes the current position.
    virtual void lineTo(int x, int y) = 0;
    // Fills the rectangle with the current brush (nothing when the brush is clear).
    virtual void fillRect(const Rect& rect) = 0;
    virtual void setPixel(int x, int y, ColorRef color) = 0;
    // Text with its top-left corner at (x, y), in the current font; the background
    // behind the glyphs is the brush colour when the brush is solid, untouched when clear.
    virtual void textOut(int x, int y, std::string_view text) = 0;

    virtual void setPenWidth(int width) = 0;
    virtual void setPenColor(ColorRef color) = 0;
    virtual void setBrushColor(ColorRef color) = 0;
    virtual void setBrushStyle(BrushStyle style) = 0;
    // A positive height is the height of the character cell, a negative one the
    // height of the characters themselves (the em size), in canvas units.
    virtual void setFontHeight(int height) = 0;
    virtual void setFontColor(ColorRef color) = 0;
};

// A canvas that keeps the pen, brush and font settings as its callers set
// them, for implementations that read them when they draw.
class StatefulCanvas : public Canvas {
  public:
    void setPenWidth(int width) override { penWidth_ = width; }
    void setPenColor(ColorRef color) override { penColor_ = color; }
    void setBrushColor(ColorRef color) override { brushColor_ = color; }
    void setBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void setFontHeight(int height) override { fontHeight_ = height; }
    void setFontColor(ColorRef color) override { fontColor_ = color; }

    int penWidth() const { return penWidth_; }
    ColorRef penColor() const { return penColor_; }
    ColorRef brushColor() const { return brushColor_; }
    BrushStyle brushStyle() const { return brushStyle_; }
    int fontHeight() const { return fontHeight_; }
    ColorRef fontColor() const { return fontColor_; }

  protected:
    int penWidth_ = 1;
    ColorRef penColor_ = 0;
    ColorRef brushColor_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int fontHeight_ = -8;
    ColorRef fontColor_ = 0;
};

}  // namespace torvane::platform
