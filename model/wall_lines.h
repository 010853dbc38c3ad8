// The walls as a tabletop wants them: every wall piece once, joined into the
// longest lines that follow the picture's wall lines, without the short
// spurs that only stand inside the thickness of the wall they meet.
#pragma once

#include <vector>

#include "model/map_model.h"

namespace torvane::model {

// The walls with each stretch given once: straight runs along one line of
// one kind (a drawn stroke wins over an edge of rock where both lie), in
// line order; spurs no longer than a stroke is wide (one map unit), with
// nothing at their free end, are left out.
std::vector<Wall> tidyWalls(const std::vector<Wall>& walls);

// The walls joined into polylines, in map units: a line goes on through
// every corner where it meets no other wall, so it ends only at a free end
// or where three or four walls meet; a closed ring starts and ends at the
// same point. Consecutive points differ, and every point but the ends is a
// corner.
std::vector<std::vector<Point>> wallPolylines(const std::vector<Wall>& walls);

}  // namespace torvane::model
