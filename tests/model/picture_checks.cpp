#include "picture_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace torvane::test_support {

namespace {

// The map's own rectangle on the sheet, its border lines included.
constexpr int left = 10;
constexpr int top = 20;
constexpr int right = 490;
constexpr int bottom = 660;
constexpr std::size_t reported = 5;

std::string where(double x, double y) {
    return "sheet (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

double distanceTo(const SheetSegment& s, double x, double y) {
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.x1 + t * dx - x, s.y1 + t * dy - y);
}

}  // namespace

SheetPicture::SheetPicture(const QImage& image)
    : image_(image.convertToFormat(QImage::Format_RGB32)) {}

Shown SheetPicture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) {
        return Shown::Rock;
    }
    const QRgb c = image_.pixel(x, y) & 0xFFFFFF;
    if (c == 0xFFFFFF) {
        return Shown::Floor;
    }
    return c == 0 ? Shown::Ink : Shown::Rock;
}

std::vector<std::string> wallsAcrossFloor(const SheetPicture& picture,
                                          const TabletopGeometry& geometry) {
    std::vector<std::string> failures;
    for (const SheetSegment& w : geometry.walls) {
        const double length = std::hypot(w.x2 - w.x1, w.y2 - w.y1);
        // The unit normal, to look to both sides of the wall.
        const double nx = length > 0 ? -(w.y2 - w.y1) / length : 0;
        const double ny = length > 0 ? (w.x2 - w.x1) / length : 0;
        // Where a wall meets a door or an opening, the pen's round end may
        // stand a unit or two into the gap: the ends are not looked at. Where
        // an opening on one wall line crosses another wall line it leaves a
        // pinhole of three pixels in that wall; a wall may close it, so only
        // floor that runs on along the wall for four pixels or more counts.
        int run = 0;
        for (double d = 3; d <= length - 3; d += 1) {
            const double x = w.x1 + (w.x2 - w.x1) * d / length;
            const double y = w.y1 + (w.y2 - w.y1) * d / length;
            auto floorAt = [&](double ox, double oy) {
                return picture.at(static_cast<int>(std::lround(ox)),
                                  static_cast<int>(std::lround(oy))) == Shown::Floor;
            };
            auto inkAt = [&](double ox, double oy) {
                return picture.at(static_cast<int>(std::lround(ox)),
                                  static_cast<int>(std::lround(oy))) == Shown::Ink;
            };
            // Floor on both sides and no ink on the line: open floor, or a
            // seam of rock between two corridors side by side.
            const bool across = !inkAt(x, y) && !inkAt(x + nx, y + ny) && !inkAt(x - nx, y - ny) &&
                                floorAt(x + 3 * nx, y + 3 * ny) && floorAt(x - 3 * nx, y - 3 * ny);
            run = across ? run + 1 : 0;
            if (run == 4) {
                if (failures.size() < reported) {
                    failures.push_back("a wall from " + where(w.x1, w.y1) + " to " +
                                       where(w.x2, w.y2) + " runs between floor on both sides at " +
                                       where(x, y));
                }
                break;
            }
        }
    }
    return failures;
}

std::vector<std::string> uncoveredStrokes(const SheetPicture& picture,
                                          const TabletopGeometry& geometry) {
    constexpr int width = right + 1;
    constexpr int height = bottom + 1;
    constexpr double reach = 20.0 / 3.0;
    std::vector<char> covered(static_cast<std::size_t>(width) * height, 0);
    auto cover = [&](const SheetSegment& s) {
        const int x0 = static_cast<int>(std::floor(std::min(s.x1, s.x2) - reach));
        const int x1 = static_cast<int>(std::ceil(std::max(s.x1, s.x2) + reach));
        const int y0 = static_cast<int>(std::floor(std::min(s.y1, s.y2) - reach));
        const int y1 = static_cast<int>(std::ceil(std::max(s.y1, s.y2) + reach));
        for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y) {
            for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
                if (distanceTo(s, x, y) <= reach) {
                    covered[static_cast<std::size_t>(y) * width + x] = 1;
                }
            }
        }
    };
    for (const auto* list :
         {&geometry.walls, &geometry.closedDoors, &geometry.openDoors, &geometry.objects}) {
        for (const SheetSegment& s : *list) {
            cover(s);
        }
    }
    std::vector<std::string> failures;
    int missed = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Shown here = picture.at(x, y);
            // Rock beside floor that is no seam: no floor again two to four
            // pixels on (two corridors side by side leave a seam of rock that
            // the party walks across).
            auto rockEdge = [&](int dx, int dy) {
                if (picture.at(x + dx, y + dy) != Shown::Rock) {
                    return false;
                }
                for (int k = 2; k <= 4; ++k) {
                    if (picture.at(x + k * dx, y + k * dy) == Shown::Floor) {
                        return false;
                    }
                }
                return true;
            };
            const bool edge = here == Shown::Floor && (rockEdge(-1, 0) || rockEdge(1, 0) ||
                                                       rockEdge(0, -1) || rockEdge(0, 1));
            if ((here == Shown::Ink || edge) &&
                covered[static_cast<std::size_t>(y) * width + x] == 0) {
                if (++missed <= static_cast<int>(reported)) {
                    failures.push_back(std::string(edge ? "floor beside rock" : "ink") + " at " +
                                       where(x, y) + " is far from every wall and door");
                }
            }
        }
    }
    if (missed > static_cast<int>(reported)) {
        failures.push_back(std::to_string(missed) + " pixels in all");
    }
    return failures;
}

std::vector<std::string> doorsAgainstLeaves(const SheetPicture& picture,
                                            const TabletopGeometry& geometry) {
    std::vector<std::string> failures;
    auto report = [&](const std::string& line) {
        if (failures.size() < reported) {
            failures.push_back(line);
        }
    };
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (picture.at(x, y) != Shown::Ink) {
                continue;
            }
            // A pixel of a one-pixel line, with the line's pixels before and
            // after it: floor on both sides of each.
            auto thinAcrossX = [&](int px, int py) {
                return picture.at(px, py) == Shown::Ink && picture.at(px - 1, py) == Shown::Floor &&
                       picture.at(px + 1, py) == Shown::Floor;
            };
            auto thinAcrossY = [&](int px, int py) {
                return picture.at(px, py) == Shown::Ink && picture.at(px, py - 1) == Shown::Floor &&
                       picture.at(px, py + 1) == Shown::Floor;
            };
            const bool acrossX =
                thinAcrossX(x, y - 1) && thinAcrossX(x, y) && thinAcrossX(x, y + 1);
            const bool acrossY =
                thinAcrossY(x - 1, y) && thinAcrossY(x, y) && thinAcrossY(x + 1, y);
            if (!acrossX && !acrossY) {
                continue;
            }
            const bool onDoor =
                std::any_of(geometry.closedDoors.begin(), geometry.closedDoors.end(),
                            [&](const SheetSegment& d) { return distanceTo(d, x, y) <= 1.5; });
            if (!onDoor) {
                report("a door leaf at " + where(x, y) + " is no closed door");
            }
        }
    }
    for (const SheetSegment& d : geometry.closedDoors) {
        const double x = (d.x1 + d.x2) / 2;
        const double y = (d.y1 + d.y2) / 2;
        if (picture.at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) !=
            Shown::Ink) {
            report("the closed door at " + where(x, y) + " has no leaf");
        }
    }
    for (const SheetSegment& d : geometry.openDoors) {
        const double x = (d.x1 + d.x2) / 2;
        const double y = (d.y1 + d.y2) / 2;
        if (picture.at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) ==
            Shown::Ink) {
            report("the open door at " + where(x, y) + " is drawn shut");
        }
    }
    return failures;
}

}  // namespace torvane::test_support
