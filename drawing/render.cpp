// kvDraw::render: the renderer of drawing/render.h, onto the canvas interface.
#include "drawing/render.h"

namespace torvane {

void kvDraw::render(platform::Canvas& canvas) const {
    renderOnto(*this, canvas);
}

}  // namespace torvane
