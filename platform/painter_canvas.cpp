#include "platform/painter_canvas.h"

#include "platform/sheet_font.h"

#include <QFontMetrics>
#include <QPen>
#include <QRect>
#include <QString>
#include <map>
#include <utility>

namespace torvane::platform {

PainterCanvas::PainterCanvas(QPaintDevice& device, double scale)
    : PainterCanvas(device, QTransform::fromScale(scale, scale)) {}

PainterCanvas::PainterCanvas(QPaintDevice& device, const QTransform& transform)
    : ownPainter_(&device), painter_(&ownPainter_) {
    setUp();
    painter_->setTransform(transform);
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(&painter) {
    setUp();
}

void PainterCanvas::setUp() {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    setFontHeight(-8);
}

PainterCanvas::~PainterCanvas() = default;

QString PainterCanvas::fontFamily() {
    return QString::fromLatin1(sheetFontFamily);
}

namespace {

QFont baseFont() {
    QFont font(PainterCanvas::fontFamily());
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont makeFontForHeight(int height) {
    QFont font = baseFont();
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    if (height == 0) {
        font.setPixelSize(13);
        return font;
    }
    // The largest em size whose character cell still fits the height.
    int best = 1;
    for (int em = 1; em <= height; ++em) {
        font.setPixelSize(em);
        if (QFontMetrics(font).height() <= height) {
            best = em;
        }
    }
    font.setPixelSize(best);
    return font;
}

}  // namespace

// Fonts and their metrics are made once per height and thread: every text of
// a map sets the font height again, and making a QFont is not cheap.
const PainterCanvas::SizedFont& PainterCanvas::sizedFont(int height) {
    thread_local std::map<int, SizedFont> fonts;
    auto found = fonts.find(height);
    if (found == fonts.end()) {
        QFont font = makeFontForHeight(height);
        QFontMetrics metrics(font);
        found =
            fonts.emplace(height, SizedFont{std::move(font), metrics.ascent(), metrics.height()})
                .first;
    }
    return found->second;
}

QFont PainterCanvas::fontForHeight(int height) {
    return sizedFont(height).font;
}

void PainterCanvas::moveTo(int x, int y) {
    position_ = QPoint(x, y);
}

// A canvas unit (x, y) is the square from (x, y) to (x + 1, y + 1), so pen
// lines run through the centres of their end units: a pen of width 3 covers
// the row or column of its points and one on each side. The raster engine
// draws one-pixel pens between pixel centres of its own accord, so those keep
// the integer points on an image at natural size.
void PainterCanvas::lineTo(int x, int y) {
    const QPoint end(x, y);
    const int width = penWidth_ < 1 ? 1 : penWidth_;
    if (painterPen_ != PainterPen::Line || width != painterPenWidth_ ||
        penColor_ != painterPenColor_) {
        painter_->setPen(QPen(toQColor(penColor_), width, Qt::SolidLine,
                              width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin));
        painterPen_ = PainterPen::Line;
        painterPenWidth_ = width;
        painterPenColor_ = penColor_;
    }
    const bool cosmeticPixels = width == 1 && painter_->device()->devType() == QInternal::Image &&
                                painter_->transform().isIdentity();
    if (cosmeticPixels) {
        painter_->drawLine(position_, end);
    } else {
        const QPointF from = QPointF(position_) + QPointF(0.5, 0.5);
        const QPointF to = QPointF(end) + QPointF(0.5, 0.5);
        if (from == to) {
            // A zero-length stroke leaves the dot of its pen.
            painter_->drawPoint(to);
        } else {
            painter_->drawLine(from, to);
        }
    }
    position_ = end;
}

void PainterCanvas::fillRect(const Rect& rect) {
    if (brushStyle_ == BrushStyle::Clear) {
        return;
    }
    const Rect::Box box = rect.normalized();
    if (box.empty()) {
        return;
    }
    painter_->fillRect(QRectF(box.x0, box.y0, box.width(), box.height()), toQColor(brushColor_));
}

void PainterCanvas::setPixel(int x, int y, ColorRef color) {
    painter_->fillRect(QRectF(x, y, 1, 1), toQColor(color));
}

void PainterCanvas::setFontHeight(int height) {
    StatefulCanvas::setFontHeight(height);
    font_ = &sizedFont(height);
}

void PainterCanvas::textOut(int x, int y, std::string_view text) {
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (painterFont_ != font_) {
        painter_->setFont(font_->font);
        painterFont_ = font_;
    }
    if (brushStyle_ == BrushStyle::Solid) {
        const QFontMetrics metrics(font_->font);
        painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(s), font_->height),
                           toQColor(brushColor_));
    }
    useTextPen();
    painter_->drawText(QPoint(x, y + font_->ascent), s);
}

void PainterCanvas::useTextPen() {
    if (painterPen_ != PainterPen::Text || fontColor_ != painterPenColor_) {
        painter_->setPen(toQColor(fontColor_));
        painterPen_ = PainterPen::Text;
        painterPenColor_ = fontColor_;
    }
}

}  // namespace torvane::platform
