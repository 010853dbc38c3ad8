// A canvas that paints onto any Qt paint device (an image, an SVG generator, a
// PDF writer, a printer) through QPainter, with antialiasing off, following
// the device conventions the renderer expects: half-open rectangle fills,
// round-capped pen lines, single pixels, and text placed by its top-left
// corner in a sans-serif font sized by its character cell.
#pragma once

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QTransform>

#include "platform/canvas.h"

namespace torvane::platform {

class PainterCanvas : public Canvas {
  public:
    // Paints onto `device` with one canvas unit `scale` device units wide (1:
    // one sheet unit to one pixel). The device must outlive the canvas.
    explicit PainterCanvas(QPaintDevice& device, double scale = 1.0);
    // Paints through `transform` from canvas units to device units.
    PainterCanvas(QPaintDevice& device, const QTransform& transform);
    // Paints through a painter that the caller has begun (and keeps), with the
    // painter's own transform and clip: for devices such as PDF writers and
    // printers, where one painter must last for all the pages.
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;

    QPainter& painter() { return *painter_; }
    ColorRef brushColor() const { return brushColor_; }
    ColorRef penColor() const { return penColor_; }
    int penWidth() const { return penWidth_; }
    QPoint position() const { return position_; }
    ColorRef fontColor() const { return fontColor_; }
    const QFont& font() const { return font_->font; }
    int fontHeight() const { return fontHeight_; }
    void setPosition(QPoint p) { position_ = p; }
    BrushStyle brushStyle() const { return brushStyle_; }

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void fillRect(const Rect& rect) override;
    void setPixel(int x, int y, ColorRef color) override;
    void textOut(int x, int y, std::string_view text) override;
    void setPenWidth(int width) override { penWidth_ = width; }
    void setPenColor(ColorRef color) override { penColor_ = color; }
    void setBrushColor(ColorRef color) override { brushColor_ = color; }
    void setBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void setFontHeight(int height) override;
    void setFontColor(ColorRef color) override { fontColor_ = color; }

    // The family that stands in for the platform's default sans-serif font.
    static QString fontFamily();
    // The font for a canvas font height: a positive height is the character
    // cell (ascent + descent), a negative one the em size, in pixels.
    static QFont fontForHeight(int height);

  private:
    static QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

    void setUp();

    QPainter ownPainter_;
    QPainter* painter_;
    struct SizedFont {
        QFont font;
        int ascent;
        int height;
    };
    static const SizedFont& sizedFont(int height);

    QPoint position_{0, 0};
    int penWidth_ = 1;
    ColorRef penColor_ = 0;
    ColorRef brushColor_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    ColorRef fontColor_ = 0;
    const SizedFont* font_ = nullptr;
    int fontHeight_ = 0;
    // The font last handed to the painter.
    const SizedFont* painterFont_ = nullptr;
    // The pen last handed to the painter, so a run of lines or texts in one
    // pen sets it once.
    enum class PainterPen : std::uint8_t { Unknown, Line, Text };
    void useTextPen();
    PainterPen painterPen_ = PainterPen::Unknown;
    int painterPenWidth_ = 0;
    ColorRef painterPenColor_ = 0;
};

}  // namespace torvane::platform
