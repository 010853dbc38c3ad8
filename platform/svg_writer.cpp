/*
 * Measures text through Qt with the painter canvas's own fonts, and plays a picture into an
 * SvgCanvas that uses those measures to produce the finished bytes.
 */
#include "platform/svg_writer.h"

#include <QFontMetrics>

#include "platform/painter_canvas.h"

namespace torvane::platform {

std::string PainterFonts::family() const {
    return PainterCanvas::fontFamily().toStdString();
}

SvgFont PainterFonts::font(int height) const {
    const QFont qfont = PainterCanvas::fontForHeight(height);
    const QFontMetrics metrics(qfont);
    return {qfont.pixelSize(), metrics.ascent(), metrics.height()};
}

int PainterFonts::advance(int height, std::string_view text) const {
    // One character a byte, the same Latin-1 reading that SvgCanvas gives the text it writes.
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QFontMetrics(PainterCanvas::fontForHeight(height)).horizontalAdvance(s);
}

QByteArray encodeSvg(const Picture& picture, int width, int height, const QString& title) {
    // Declared before the canvas, which holds a reference to it.
    const PainterFonts fonts;
    SvgCanvas canvas(width, height, title.toStdString(), picture.description, fonts);
    picture.play(canvas);
    const std::string document = canvas.finish();
    return QByteArray(document.data(), static_cast<qsizetype>(document.size()));
}

}  // namespace torvane::platform
