// The canvas for bitmaps: a painter canvas on a QImage.
#pragma once

#include <QImage>

#include "platform/painter_canvas.h"

namespace torvane::platform {

class RasterCanvas final : public PainterCanvas {
public:
    // Paints onto `image` with one canvas unit `scale` pixels wide (1: one
    // sheet unit to one pixel). The image must outlive the canvas.
    explicit RasterCanvas(QImage& image, double scale = 1.0) : PainterCanvas(image, scale) {}
};

}  // namespace torvane::platform
