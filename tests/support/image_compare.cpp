/*
 * Decides whether two drawings of one picture agree although one of them may have smoothed edges.
 * The raster image supplies the palette, both images are reduced with that same palette to a class
 * per pixel, and compare looks for each pixel's colour in the other image within a small radius.
 * Colours travel as palette indices, so classes built from different palettes cannot be compared.
 */
#include "tests/support/image_compare.h"

#include <QPainter>
#include <algorithm>
#include <limits>
#include <map>

namespace torvane::test_support {

namespace {

double channel(QRgb c, int k) {
    return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c);
}

double distance(QRgb a, QRgb b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) {
        d += (channel(a, k) - channel(b, k)) * (channel(a, k) - channel(b, k));
    }
    return d;
}

}  // namespace

QImage flattened(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

Palette::Palette(const QImage& raster) {
    // White goes in first and so has index 0 even when the raster has none; other colours follow
    // in the order met, row by row. Forcing alpha to opaque lets find compare whole values.
    colors_.push_back(qRgb(255, 255, 255));
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb c = raster.pixel(x, y) | 0xFF000000u;
            if (std::find(colors_.begin(), colors_.end(), c) == colors_.end()) {
                colors_.push_back(c);
            }
        }
    }
}

int Palette::find(QRgb c) const {
    const auto it = std::find(colors_.begin(), colors_.end(), c | 0xFF000000u);
    return it == colors_.end() ? -1 : static_cast<int>(it - colors_.begin());
}

int Palette::nearest(QRgb c) const {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        const double d = distance(c, colors_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<std::pair<int, int>> Palette::blends(QRgb c) const {
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t a = 0; a < colors_.size(); ++a) {
        for (std::size_t b = a + 1; b < colors_.size(); ++b) {
            // c as t parts of a and 1 - t parts of b, and how far from it.
            double ab[3] = {};
            double cb[3] = {};
            for (int k = 0; k < 3; ++k) {
                ab[k] = channel(colors_[a], k) - channel(colors_[b], k);
                cb[k] = channel(c, k) - channel(colors_[b], k);
            }
            // Projects c onto the line from b to a. With a white, b black and c grey 128, t is 128
            // / 255, about 0.5, and the pair counts; grey 200 gives 0.78 and does not. The palette
            // has no duplicates, so length2 is not zero.
            const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
            const double t = (ab[0] * cb[0] + ab[1] * cb[1] + ab[2] * cb[2]) / length2;
            double off2 = 0;
            for (int k = 0; k < 3; ++k) {
                off2 += (cb[k] - t * ab[k]) * (cb[k] - t * ab[k]);
            }
            if (t >= 0.25 && t <= 0.75 && off2 <= 24.0 * 24.0) {
                pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
            }
        }
    }
    return pairs;
}

// The window is cut to this image, so a pixel at the border searches a smaller area. Bit cls of
// shows stands for palette index cls, which must be below 64.
bool Classes::showsNear(int x, int y, int cls, int radius) const {
    for (int yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy) {
        for (int xx = std::max(0, x - radius); xx <= std::min(width - 1, x + radius); ++xx) {
            if (at(xx, yy).shows >> cls & 1) {
                return true;
            }
        }
    }
    return false;
}

Classes classes(const QImage& image, const Palette& palette) {
    Classes c;
    c.width = image.width();
    c.height = image.height();
    // Maps a pixel value to its entry in kinds, so the search over pairs of colours runs once per
    // distinct value and not per pixel.
    std::map<QRgb, int> seen;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const QRgb p = image.pixel(x, y);
            auto it = seen.find(p);
            if (it == seen.end()) {
                Classes::Kind kind{palette.nearest(p), 0, palette.blends(p)};
                kind.shows = std::uint64_t{1} << kind.nearest;
                for (const auto& [a, b] : kind.blends) {
                    kind.shows |= std::uint64_t{1} << a | std::uint64_t{1} << b;
                }
                it = seen.emplace(p, static_cast<int>(c.kinds.size())).first;
                c.kinds.push_back(std::move(kind));
            }
            c.kindAt.push_back(it->second);
        }
    }
    return c;
}

std::string neighbourhood(const Classes& a, const Classes& b, int x, int y) {
    std::string out;
    for (int yy = y - 4; yy <= y + 4; ++yy) {
        for (const Classes* g : {&a, &b}) {
            for (int xx = x - 6; xx <= x + 6; ++xx) {
                const bool inside = yy >= 0 && xx >= 0 && yy < g->height && xx < g->width;
                // Letters repeat after 26 colours, so index 0 and index 26 both print as a; blanks
                // outside the image keep the columns aligned.
                out += inside ? static_cast<char>('a' + g->at(xx, yy).nearest % 26) : ' ';
            }
            out += "   ";
        }
        out += '\n';
    }
    return out;
}

// Both images must have the same size, since x and y from the raster index the reader's image too.
Difference compare(const Classes& raster, const Classes& read, int radius) {
    Difference d;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const bool missing = !read.showsNear(x, y, raster.at(x, y).nearest, radius);
            const Classes::Kind& kind = read.at(x, y);
            bool extra = !raster.showsNear(x, y, kind.nearest, radius);
            // A smoothed edge may be nearest to a third colour, as a grey between black and white
            // can be; it is excused if the raster has both blended colours nearby.
            for (const auto& [a, b] : kind.blends) {
                if (extra && raster.showsNear(x, y, a, radius) &&
                    raster.showsNear(x, y, b, radius)) {
                    extra = false;
                }
            }
            // The counter rises only for a faulty pixel, and the text is built just for the first;
            // a pixel with both faults is labelled missing.
            if ((missing || extra) && d.unexplained++ == 0) {
                d.first = std::string(missing ? "missing" : "extra") + " at (" + std::to_string(x) +
                          ", " + std::to_string(y) + "), raster left, reader right:\n" +
                          neighbourhood(raster, read, x, y);
            }
        }
    }
    return d;
}

}  // namespace torvane::test_support
