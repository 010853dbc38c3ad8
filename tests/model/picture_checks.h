// Checks of a map's walls and doors against the map's own picture, made
// without the map model: the picture is the project's raster of the sheet at
// natural size, read pixel by pixel, and the walls and doors are what an
// exported file says, in sheet units.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace torvane::test_support {

// A segment in sheet units (a grid cell is 20, the grid's corner at (10, 20)).
struct SheetSegment {
    double x1, y1, x2, y2;
};

struct TabletopGeometry {
    std::vector<SheetSegment> walls;
    std::vector<SheetSegment> closedDoors;
    std::vector<SheetSegment> openDoors;
    // The outlines of objects that block sight: the pillars.
    std::vector<SheetSegment> objects;
};

// A point in cells as sheet units.
inline double sheetOfCellX(double x) {
    return 10 + 20 * x;
}
inline double sheetOfCellY(double y) {
    return 20 + 20 * y;
}

// What a pixel of the picture shows: white floor, black ink, or rock (any
// other colour).
enum class Shown { Rock, Floor, Ink };

class SheetPicture {
  public:
    // `image`: the sheet at natural size, 500 by 680, without grid dots and
    // room numbers (they lie over the map and are not part of it).
    explicit SheetPicture(const QImage& image);
    Shown at(int x, int y) const;

  private:
    QImage image_;
};

// Each returns one line per failure (at most a few), empty when all holds.
// Walls that run between floor on both sides with no ink on the line (across
// open floor, or along a seam of rock between two corridors side by side),
// for four pixels along the wall or more (a wall may close a three-pixel
// pinhole).
std::vector<std::string> wallsAcrossFloor(const SheetPicture& picture,
                                          const TabletopGeometry& geometry);
// Black pixels and floor pixels beside rock that lie farther than a third of
// a cell from every wall, door and object; rock that is only a seam between
// floor and floor (at most three pixels across) is no edge.
std::vector<std::string> uncoveredStrokes(const SheetPicture& picture,
                                          const TabletopGeometry& geometry);
// Door leaves (black strokes one pixel wide, with floor on both sides, three
// pixels long at least) that lie on no closed door; closed doors without a leaf; open doors with
// ink in the gap.
std::vector<std::string> doorsAgainstLeaves(const SheetPicture& picture,
                                            const TabletopGeometry& geometry);

}  // namespace torvane::test_support
