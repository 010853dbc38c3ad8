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

class PainterCanvas : public StatefulCanvas {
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
    QPoint position() const { return position_; }
    const QFont& font() const { return font_->font; }
    void setPosition(QPoint p) { position_ = p; }

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void fillRect(const Rect& rect) override;
    void setPixel(int x, int y, ColorRef color) override;
    void textOut(int x, int y, std::string_view text) override;
    // Also looks up the font of that height.
    void setFontHeight(int height) override;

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
    const SizedFont* font_ = nullptr;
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
