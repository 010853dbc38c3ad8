// The pixels of texts as QPainter draws them in the canvases' font, for the
// raster renderer: text is drawn without antialiasing, so each pixel is
// either the font colour or untouched, and a text's pixels are the same
// wherever it stands as long as it falls at the same place within a pixel.
// At natural size each text is drawn once per thread and stamped from then
// on (a map's room numbers and credit line repeat from map to map); at any
// other scale texts are painted where they stand, as a painter canvas paints
// them (the painter places scaled glyphs by the text's own place, and draws
// large ones antialiased).
#pragma once

#include "platform/glyphs.h"

namespace torvane::platform {

// This thread's glyphs. A stamp it returns stays valid until its next call.
Glyphs& painterGlyphs();

}  // namespace torvane::platform
