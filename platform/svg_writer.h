// SVG documents of recorded pictures, their texts measured in the fonts the
// painter canvas draws them in.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/picture.h"
#include "platform/svg_canvas.h"

namespace torvane::platform {

// The painter canvas's fonts (PainterCanvas::fontForHeight), measured by Qt.
class PainterFonts final : public SvgFonts {
  public:
    std::string family() const override;
    SvgFont font(int height) const override;
    int advance(int height, std::string_view text) const override;
};

// The picture as an SVG document of width by height canvas units.
QByteArray encodeSvg(const Picture& picture, int width, int height, const QString& title);

}  // namespace torvane::platform
