// Comparing a reader's image of a picture with the raster canvas's image of
// it, for the tests: each pixel classed by the picture's colour nearest to
// it and the pairs of colours it blends (a reader may smooth edges), and the
// pixels that neither image explains by the other within a few pixels.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvane::test_support {

// A reader's image on white, at the frame's size in pixels.
QImage flattened(const QImage& image);

// The picture's colours, found in its raster image, and white, which a
// reader leaves where it paints nothing.
class Palette {
  public:
    explicit Palette(const QImage& raster);
    std::size_t size() const { return colors_.size(); }
    int find(QRgb c) const;
    int nearest(QRgb c) const;
    // The pairs of colours that the pixel is a blend of (a smoothed edge),
    // with at least a quarter of each.
    std::vector<std::pair<int, int>> blends(QRgb c) const;

  private:
    std::vector<QRgb> colors_;
};

// Per pixel: the palette colour nearest to it, and the colours it shows,
// which are that one and those it blends.
struct Classes {
    struct Kind {
        int nearest;
        std::uint64_t shows;
        std::vector<std::pair<int, int>> blends;
    };
    int width = 0;
    int height = 0;
    std::vector<Kind> kinds;
    std::vector<int> kindAt;

    const Kind& at(int x, int y) const {
        return kinds[static_cast<std::size_t>(kindAt[static_cast<std::size_t>(y * width + x)])];
    }
    bool showsNear(int x, int y, int cls, int radius) const;
};

Classes classes(const QImage& image, const Palette& palette);

// The two images around (x, y), one letter per nearest colour, side by side.
std::string neighbourhood(const Classes& a, const Classes& b, int x, int y);

// Pixels of the raster image whose colour the reader shows nowhere within
// `radius` of the same place, and reader pixels explained neither by their
// own colour nor as a blend of two colours that the raster image has within
// it; the first of them shown as text.
struct Difference {
    int unexplained = 0;
    std::string first;
};

Difference compare(const Classes& raster, const Classes& read, int radius);

}  // namespace torvane::test_support
