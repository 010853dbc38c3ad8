#include "platform/painter_canvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QRect>
#include <QString>
#include <map>

namespace torvane::platform {

PainterCanvas::PainterCanvas(QPaintDevice& device, double scale)
    : PainterCanvas(device, QTransform::fromScale(scale, scale)) {}

PainterCanvas::PainterCanvas(QPaintDevice& device, const QTransform& transform)
    : ownPainter_(&device), painter_(&ownPainter_) {
    setUp();
    painter_->setTransform(transform);
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(&painter) { setUp(); }

void PainterCanvas::setUp() {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    font_ = fontForHeight(-8);
}

PainterCanvas::~PainterCanvas() = default;

QString PainterCanvas::fontFamily() { return QStringLiteral("DejaVu Sans"); }

QFont PainterCanvas::fontForHeight(int height) {
    QFont font(fontFamily());
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    if (height == 0) {
        font.setPixelSize(13);
        return font;
    }
    // The largest em size whose character cell still fits the height; sizes
    // are looked up once per thread.
    thread_local std::map<int, int> emForCell;
    auto found = emForCell.find(height);
    if (found == emForCell.end()) {
        int best = 1;
        for (int em = 1; em <= height; ++em) {
            font.setPixelSize(em);
            if (QFontMetrics(font).height() <= height) {
                best = em;
            }
        }
        found = emForCell.emplace(height, best).first;
    }
    font.setPixelSize(found->second);
    return font;
}

void PainterCanvas::moveTo(int x, int y) { position_ = QPoint(x, y); }

void PainterCanvas::lineTo(int x, int y) {
    const QPoint end(x, y);
    const int width = penWidth_ < 1 ? 1 : penWidth_;
    // Pens wider than one unit have round ends and joins; a one-unit pen draws
    // the plain line between the two points.
    QPen pen(toQColor(penColor_), width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::SquareCap,
             Qt::RoundJoin);
    painter_->setPen(pen);
    if (end == position_ && width > 1) {
        // A zero-length wide stroke leaves the round dot of its pen.
        painter_->setBrush(toQColor(penColor_));
        painter_->setPen(Qt::NoPen);
        const double r = width / 2.0;
        painter_->drawEllipse(QPointF(x + 0.5, y + 0.5), r, r);
        painter_->setBrush(Qt::NoBrush);
    } else {
        painter_->drawLine(position_, end);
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

void PainterCanvas::setFontHeight(int height) { font_ = fontForHeight(height); }

void PainterCanvas::textOut(int x, int y, std::string_view text) {
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    painter_->setFont(font_);
    const QFontMetrics metrics(font_);
    if (brushStyle_ == BrushStyle::Solid) {
        painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                          toQColor(brushColor_));
    }
    painter_->setPen(toQColor(fontColor_));
    painter_->drawText(QPoint(x, y + metrics.ascent()), s);
}

}  // namespace torvane::platform
