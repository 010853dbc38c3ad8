// The walls as a tabletop wants them: every wall piece once, joined into the
// longest lines that follow the picture's wall lines, without the short
// spurs that only stand inside the thickness of the wall they meet.
#pragma once

#include <vector>

#include "model/map_model.h"

namespace torvane::model {

// The walls without their spurs: a piece one map unit long (the width of a
// stroke) with nothing at its free end, standing on a wall that runs on
// both ways across its other end, only marks that wall's thickness.
std::vector<Wall> tidyWalls(std::vector<Wall> walls);

// The walls joined into polylines, in map units: a line goes on through
// every corner where it meets no other wall, so it ends only at a free end
// or where three or four walls meet; a closed ring starts and ends at the
// same point. Consecutive points differ, and every point but the ends is a
// corner.
std::vector<std::vector<Point>> wallPolylines(const std::vector<Wall>& walls);

}  // namespace torvane::model
