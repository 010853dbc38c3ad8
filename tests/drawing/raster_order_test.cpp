// The raster renderer against the plainest painter there is: every command
// played in its order, each pixel it covers set one at a time, later
// commands over earlier ones. The renderer's short cuts (the sheet's first
// fill remembered and the fills after it drawn over it a band of rows at a
// time, fills of whole rows at once, runs of dots, the short spans' stores)
// must give the same pixels for every map at every scale, and
// for lists made to catch the cases maps do not reach: fills out of the
// sheet, corners in either order, a fill of the whole sheet after others,
// dots and texts between fills, colour slots outside the table. Drawn with
// rows alike written once, every row must read the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/draw_list.h"
#include "drawing/raster.h"
#include "generator/dungeon.h"
#include "tests/drawing/random_lists.h"

namespace torvane {
namespace {

using raster::TextStamp;

// Glyphs that stamp every text as a pattern of its own: one run a character,
// its length and row from the character, so texts differ from each other and
// a text out of its place or order shows. The stamp moves with the scale.
// With `masks`, each stamp comes with its mask too, which a renderer of one
// byte a pixel sets texts from.
class PatternGlyphs final : public raster::Glyphs {
  public:
    explicit PatternGlyphs(bool masks = false) : masks_(masks) {}

    const TextStamp* stamp(int fontHeight, double scale, std::string_view text) override {
        const std::string key =
            std::to_string(fontHeight) + ' ' + std::to_string(scale) + ' ' + std::string(text);
        auto found = stamps_.find(key);
        if (found != stamps_.end()) {
            return &found->second;
        }
        TextStamp stamp;
        const int step = std::max(1, static_cast<int>(std::lround(6 * scale)));
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            stamp.runs.push_back(TextStamp::Run{static_cast<int>(i) * step - 1,
                                                static_cast<int>(c % 11) - 1, 1 + c % 5});
        }
        if (masks_) {
            stamp.makeMask();
        }
        return &stamps_.emplace(key, std::move(stamp)).first->second;
    }

  private:
    bool masks_;
    std::map<std::string, TextStamp> stamps_;
};

// One byte a pixel: colour slot s is pixel s, a slot outside the table 254,
// the bare sheet 255.
raster::Paints<std::uint8_t> slotPaints() {
    raster::Paints<std::uint8_t> paints;
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        paints.bySlot[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(slot % 250);
    }
    paints.outside = 254;
    paints.background = 255;
    return paints;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

Image blank(double scale) {
    const auto size = [scale](int units) {
        return std::max(static_cast<int>(std::ceil(units * scale - 1e-9)), 1);
    };
    Image image;
    image.width = size(500);
    image.height = size(680);
    // Pixels the renderer leaves unset show as 253, which no paint gives.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 253);
    return image;
}

// Rendered onto rows with `spare` bytes after each, which must stay as they
// were.
Image rendered(const kvDraw& draw, double scale, PatternGlyphs& glyphs, int spare) {
    Image image = blank(scale);
    const int stride = image.width + spare;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * image.height, 253);
    raster::Options options;
    options.scale = scale;
    options.glyphs = &glyphs;
    raster::render(draw,
                   raster::Surface<std::uint8_t>{rows.data(), stride, image.width, image.height},
                   slotPaints(), options);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
        std::copy(row, row + image.width,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
        for (int k = 0; k < spare; ++k) {
            if (row[image.width + k] != 253) {
                ADD_FAILURE() << "the byte " << k << " after row " << y << " was written";
                return image;
            }
        }
    }
    return image;
}

// The list played the plain way, each command's pixels set one by one.
class PlainPainter {
  public:
    PlainPainter(Image& image, double scale, PatternGlyphs& glyphs)
        : image_(image), scale_(scale), glyphs_(glyphs) {
        std::fill(image_.pixels.begin(), image_.pixels.end(), std::uint8_t{255});
    }

    void play(const kvDraw& draw) {
        const raster::Paints<std::uint8_t> paints = slotPaints();
        auto paintOf = [&](int slot) {
            return slot >= 0 && slot < kvDraw::maxColors
                       ? paints.bySlot[static_cast<std::size_t>(slot)]
                       : paints.outside;
        };
        int penX = 0;
        int penY = 0;
        for (int i = 0; i < std::min(draw.commandCount, kvDraw::maxCommands); ++i) {
            const int code = draw.code[i];
            const int px = i > 0 ? draw.x[i - 1] : 0;
            const int py = i > 0 ? draw.y[i - 1] : 0;
            const int cx = draw.x[i];
            const int cy = draw.y[i];
            const std::uint8_t paint = paintOf(draw.color[i]);
            if (code == codeMove) {
                penX = cx;
                penY = cy;
            } else if (code == codePixel) {
                box(cx, cy, cx + 1, cy + 1, paint);
            } else if (code == codeBox) {
                box(std::min(px, cx + 1), std::min(py, cy + 1), std::max(px, cx + 1),
                    std::max(py, cy + 1), paint);
            } else if (code == codeLine) {
                const int w = draw.width[i];
                if (w > 3 && (cx == px || cy == py)) {
                    const int h = (w + 1) / 2;
                    box(std::min(px, cx) - h, std::min(py, cy) - h, std::max(px, cx) + h,
                        std::max(py, cy) + h, paint);
                } else {
                    pen(penX, penY, cx, cy, std::max(w, 1), paint);
                    penX = cx;
                    penY = cy;
                }
            } else if (code >= codeTextBase && code - codeTextBase < kvDraw::maxTexts &&
                       draw.texts[code - codeTextBase]) {
                text(cx, cy, draw.texts[code - codeTextBase].get(), paint);
            }
        }
    }

  private:
    int device(int v) const { return static_cast<int>(std::floor(v * scale_ + 0.5)); }

    void set(int x, int y, std::uint8_t paint) {
        if (x >= 0 && y >= 0 && x < image_.width && y < image_.height) {
            image_.pixels[static_cast<std::size_t>(y) * image_.width + x] = paint;
        }
    }

    void box(int x0, int y0, int x1, int y1, std::uint8_t paint) {
        for (int y = device(y0); y < device(y1); ++y) {
            for (int x = device(x0); x < device(x1); ++x) {
                set(x, y, paint);
            }
        }
    }

    // Every pixel whose centre lies nearer than w S / 2 to the segment
    // between the end units' centres.
    void pen(int x0, int y0, int x1, int y1, int w, std::uint8_t paint) {
        const double ax = (x0 + 0.5) * scale_;
        const double ay = (y0 + 0.5) * scale_;
        const double bx = (x1 + 0.5) * scale_;
        const double by = (y1 + 0.5) * scale_;
        const double r = w * scale_ / 2;
        const double dx = bx - ax;
        const double dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        const int left = static_cast<int>(std::floor(std::min(ax, bx) - r)) - 1;
        const int right = static_cast<int>(std::ceil(std::max(ax, bx) + r)) + 1;
        const int top = static_cast<int>(std::floor(std::min(ay, by) - r)) - 1;
        const int bottom = static_cast<int>(std::ceil(std::max(ay, by) + r)) + 1;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const double qx = x + 0.5;
                const double qy = y + 0.5;
                const double t =
                    length2 > 0 ? std::clamp(((qx - ax) * dx + (qy - ay) * dy) / length2, 0.0, 1.0)
                                : 0.0;
                const double ex = qx - (ax + t * dx);
                const double ey = qy - (ay + t * dy);
                if (ex * ex + ey * ey < r * r) {
                    set(x, y, paint);
                }
            }
        }
    }

    // The stamp from the pixel of the text's top-left point, rounded as the
    // corners of fills are.
    void text(int x, int y, const char* chars, std::uint8_t paint) {
        const int ix = static_cast<int>(std::floor(x * scale_ + 0.5));
        const int iy = static_cast<int>(std::floor(y * scale_ + 0.5));
        const TextStamp* stamp = glyphs_.stamp(14, scale_, chars);
        for (const TextStamp::Run& run : stamp->runs) {
            for (int k = 0; k < run.length; ++k) {
                set(ix + run.x + k, iy + run.y, paint);
            }
        }
    }

    Image& image_;
    double scale_;
    PatternGlyphs& glyphs_;
};

Image plain(const kvDraw& draw, double scale, PatternGlyphs& glyphs) {
    Image image = blank(scale);
    PlainPainter(image, scale, glyphs).play(draw);
    return image;
}

// The number of differing pixels and the first of them, as text; "" when equal.
std::string differences(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) {
        return "sizes differ";
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * a.width + x;
            if (a.pixels[at] != b.pixels[at] && count++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(a.pixels[at]) + " against " +
                        std::to_string(b.pixels[at]);
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels, the first at " + first;
}

// The list rendered into indices with rows alike written once
// (Options::shareRows): the runs that rowsUp tells are runs of rows that
// follow each other, and each row, read from its run's first row, holds the
// indices of the list rendered with every row written; at natural size no
// row is shared.
void expectSharedRowsAlike(const kvDraw& draw, double scale, PatternGlyphs& glyphs) {
    const Image size = blank(scale);
    raster::Options options;
    options.scale = scale;
    options.glyphs = &glyphs;
    const auto whole = raster::renderIndexed(draw, size.width, size.height, options);
    options.shareRows = true;
    const auto shared = raster::renderIndexed(draw, size.width, size.height, options);
    ASSERT_TRUE(whole && shared);
    if (scale == 1.0) {
        EXPECT_TRUE(shared->rowsUp.empty());
        return;
    }
    ASSERT_EQ(shared->rowsUp.size(), static_cast<std::size_t>(size.height));
    int differing = 0;
    std::string first;
    for (int y = 0; y < size.height; ++y) {
        const std::uint32_t up = shared->rowsUp[static_cast<std::size_t>(y)];
        if (up != 0 && (y == 0 || up != shared->rowsUp[static_cast<std::size_t>(y) - 1] + 1)) {
            ADD_FAILURE() << "row " << y << " is said to be alike row " << y - up
                          << ", which starts no run above it";
            return;
        }
        const std::uint8_t* row =
            shared->indices.get() + static_cast<std::ptrdiff_t>(y - up) * size.width;
        const std::uint8_t* expected =
            whole->indices.get() + static_cast<std::ptrdiff_t>(y) * size.width;
        if (!std::equal(row, row + size.width, expected) && differing++ == 0) {
            first = std::to_string(y);
        }
    }
    EXPECT_EQ(differing, 0) << "rows differ, the first " << first;
}

// The list rendered as the plain painter paints it, onto rows with bytes
// to spare and, at natural size, onto rows that follow each other in memory
// too (which the renderer fills whole where it can), and into indices with
// rows alike written once; its texts from their runs and from their masks.
void expectPlainPixels(const kvDraw& draw, double scale, PatternGlyphs& glyphs) {
    const Image expected = plain(draw, scale, glyphs);
    PatternGlyphs masked(true);
    for (PatternGlyphs* from : {&glyphs, &masked}) {
        SCOPED_TRACE(from == &masked ? "texts from masks" : "texts from runs");
        EXPECT_EQ(differences(rendered(draw, scale, *from, 3), expected), "");
        if (scale == 1.0) {
            EXPECT_EQ(differences(rendered(draw, scale, *from, 0), expected), "");
        }
        expectSharedRowsAlike(draw, scale, *from);
    }
}

// makeDungeon makes a map of every 32-bit number, those the number field
// never gives (0 and below) as well.
const std::int32_t mapNumbers[] = {1,          42,          1000001, 1000002, 987654321,
                                   2147483647, -2147483648, 0,       -1};
const double mapScales[] = {1.0, 0.35, 2.0, 5.0};

TEST(RasterOrder, MapsHaveThePixelsOfTheirCommandsPlayedOneByOne) {
    PatternGlyphs glyphs;
    for (std::int32_t number : mapNumbers) {
        auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, ("kvDun" + std::to_string(number)).c_str(), *draw);
        for (double scale : mapScales) {
            SCOPED_TRACE(testing::Message() << "map " << number << " at " << scale);
            expectPlainPixels(*draw, scale, glyphs);
        }
    }
}

// Appends a raw command, as a producer that breaks the list's habits might.
void command(kvDraw& draw, int code, int x, int y, int colour, int width = 0) {
    const int i = draw.commandCount++;
    draw.code[i] = static_cast<std::int16_t>(code);
    draw.x[i] = static_cast<std::int16_t>(x);
    draw.y[i] = static_cast<std::int16_t>(y);
    draw.color[i] = static_cast<std::int16_t>(colour);
    draw.width[i] = static_cast<std::int16_t>(width);
}

struct ListCase {
    const char* name;
    void (*make)(kvDraw&);
};

const ListCase listCases[] = {
    {"boxes over each other against the order of their rows",
     [](kvDraw& d) {
         d.addBox(100, 300, 300, 400, 1);
         d.addBox(150, 100, 250, 350, 2);  // above the first, drawn later
         d.addBox(260, 320, 120, 200, 3);  // corners in the other order
         d.addBox(0, 0, 499, 679, 4);      // the whole sheet, last but two
         d.addBox(10, 10, 10, 10, 5);      // one unit
         d.addBox(200, 390, 220, 500, 1);
     }},
    {"fills reaching out of the sheet",
     [](kvDraw& d) {
         d.addBox(-40, -30, 20, 700, 1);
         d.addBox(480, 660, 900, 900, 2);
         d.addBox(-100, 300, 600, 310, 3);  // across the whole width
         d.addBox(-5, -5, 600, 800, 4);     // over the whole sheet
         d.addBox(30, 30, 40, 40, 5);
         d.addLine(490, 100, 520, 100, 1, 17);
         d.addLine(-10, 600, -10, 700, 2, 5);
         d.addBox(600, 600, 700, 700, 3);  // all outside
     }},
    {"dots and texts between fills",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 6);
         const std::int16_t xs[] = {5, 6, 7, 200, -1, 500, 499, 250};
         const std::int16_t ys[] = {5, 5, 5, 200, 3, 3, 679, 680};
         d.addPixels(xs, ys, 8, 1);
         d.addBox(0, 0, 100, 100, 2);  // over three of the dots
         d.addText(90, 90, "over the box", 3);
         d.addPixels(xs, ys, 8, 4);  // the same dots again, over the box
         d.addLine(60, 20, 60, 300, 5, 3);
         d.addPixel(60, 50, 1);
         d.addBox(50, 40, 70, 60, 2);
         d.addText(40, 300, "last", 1);
     }},
    {"texts across the sheet's edges",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 6);
         d.addText(-8, 100, "off the left edge", 1);
         d.addText(-40, 140, "mostly off the left edge", 2);
         for (int x = 440; x <= 500; x += 3) {
             d.addText(x, 160 + (x - 440) * 5, "to the right", x % 5);
         }
         d.addText(200, -6, "over the top", 3);
         d.addText(250, 676, "under the bottom", 4);
         d.addText(-3, -4, "corner", 5);
         d.addText(495, 676, "far corner", 1);
         // Narrow texts on the last row whose blocks of 16 would reach past
         // the row's end, and past the surface's end (which the address
         // sanitizer sees).
         for (int x = 480; x <= 499; ++x) {
             d.addText(x, 676, "r", x % 5);
         }
         d.addText(10, 500, "a text far wider than one block of sixteen pixels", 2);
         d.addBox(20, 495, 60, 520, 3);  // over part of it
         d.addText(600, 300, "beyond the sheet", 4);
         // Texts of one block a row across the top and the bottom, and wholly
         // above and below the sheet.
         for (int y = -14; y <= 2; y += 2) {
             d.addText(100 + 20 * (y + 14), y, "ab", 1 + y % 3);
         }
         for (int y = 670; y <= 684; y += 2) {
             d.addText(100 + 20 * (y - 670), y, "cd", 2 + y % 3);
         }
     }},
    {"runs of dots in changing colours over the same pixels",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 0);
         std::vector<std::int16_t> xs;
         std::vector<std::int16_t> ys;
         for (int k = 0; k < 40; ++k) {
             xs.push_back(static_cast<std::int16_t>(100 + k % 13));
             ys.push_back(static_cast<std::int16_t>(100 + k / 13));
         }
         int from = 0;
         for (int length = 1; from + length <= 40 * 8; ++length) {
             for (int k = 0; k < length; ++k) {
                 const int at = (from + k) % 40;
                 d.addPixel(xs[static_cast<std::size_t>(at)], ys[static_cast<std::size_t>(at)],
                            1 + length % 3);
             }
             from += length;
         }
     }},
    {"dots in stretches at fixed steps, on and off the sheet",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 0);
         struct Stretch {
             int x, y, dx, dy, count;
         };
         const Stretch stretches[] = {
             {11, 20, 2, 0, 240},    // along a grid row
             {10, 21, 0, 5, 128},    // down a grid column
             {3, 3, 7, 11, 30},      // slanted
             {490, 10, 2, 0, 12},    // out over the right edge
             {-6, 30, 3, 0, 10},     // in over the left edge
             {100, 670, 0, 3, 8},    // out over the bottom
             {250, 4, 0, -1, 9},     // out over the top
             {499, 679, -1, -1, 9},  // from the last pixel back
             {300, 300, 0, 0, 6},    // one pixel again and again
             // Steps whose 16-bit sums wrap, so that both ends lie on the
             // sheet and the dots between them do not.
             {0, 0, 16384, 0, 5},
             {7, 5, 0, 16384, 5},
             {-32768, 40, 16384, 0, 3},
         };
         std::vector<std::int16_t> xs;
         std::vector<std::int16_t> ys;
         auto add = [&](int x, int y, int dx, int dy, int count) {
             for (int k = 0; k < count; ++k) {
                 xs.push_back(static_cast<std::int16_t>(x + k * dx));
                 ys.push_back(static_cast<std::int16_t>(y + k * dy));
             }
         };
         for (const Stretch& s : stretches) {
             add(s.x, s.y, s.dx, s.dy, s.count);
         }
         // Stretches of every length up to 17 one after another, each
         // stepping another way than the one before.
         for (int k = 0; k < 17; ++k) {
             add(20 + k * 23, 400 + k, k % 2, (k + 1) % 2, k + 1);
         }
         d.addPixels(xs.data(), ys.data(), static_cast<int>(xs.size()), 1);
         // The same in another colour from the middle of a stretch on.
         d.addPixels(xs.data() + 5, ys.data() + 5, static_cast<int>(xs.size()) - 5, 2);
     }},
    {"fills after the sheet's first fill, held and drawn a band of rows at a time",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 6);
         // More fills than are held, overlapping each other and crossing the
         // bands' edges, some out of the sheet, in changing colours.
         for (int k = 0; k < 90; ++k) {
             const int x = (k * 37) % 460 - 10;
             const int y = (k * 53) % 700 - 15;
             d.addBox(x, y, x + 20 + k % 50, y + 5 + (k * 7) % 140, k % 7);
         }
         d.addLine(10, 10, 300, 10, 1, 3);
         // A whole-sheet fill over held fills drops them; the fills after it
         // are held over it.
         d.addBox(5, 5, 60, 600, 2);
         d.addBox(0, 0, 499, 679, 3);
         d.addBox(100, 120, 140, 679, 4);
         d.addBox(90, 0, 200, 130, 5);
         d.addPixel(95, 125, 1);
         d.addBox(94, 124, 96, 126, 2);
     }},
    {"fills of every width from 60 to 140 pixels",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 6);
         for (int w = 60; w <= 140; ++w) {
             const int x = 3 + (w % 7) * 40;
             d.addBox(x, 4 + (w - 60) * 8, x + w - 1, 9 + (w - 60) * 8, w % 5);
         }
     }},
    {"fills nearly as wide as the sheet",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 6);
         d.addBox(1, 10, 498, 40, 1);
         d.addBox(0, 50, 498, 80, 2);
         d.addBox(1, 90, 499, 120, 3);
         d.addBox(0, 130, 499, 160, 4);
         d.addBox(-1, 170, 500, 171, 5);
         d.addLine(4, 200, 495, 200, 1, 17);
     }},
    {"pen and wide lines of every width and slant",
     [](kvDraw& d) {
         d.addBox(0, 0, 499, 679, 0);
         int y = 20;
         for (int w : {0, 1, 2, 3, 4, 5, 16, 17}) {
             d.addLine(20, y, 200, y, w % 6, w);                        // flat
             d.addLine(220 + w * 10, 20, 220 + w * 10, 200, w % 6, w);  // upright
             d.addLine(30, y + 300, 180, y + 360, w % 6, w);            // slanted
             d.addLine(300, 400, 300, 400, w % 6, w);                   // a point
             y += 30;
         }
         command(d, codeMove, 100, 600, 1);
         command(d, codeLine, 400, 600, 2, 3);
         command(d, codeLine, 400, 650, 3, 9);  // wide, from the command before
         command(d, codeLine, 100, 650, 4, 1);  // the pen goes on from (400, 600)
     }},
    {"colour slots outside the table and odd commands",
     [](kvDraw& d) {
         d.addColor(1, 2, 3);
         command(d, codeBox, 50, 50, 2);  // first: from (0, 0)
         command(d, codeLine, 80, 80, 1, 3);
         d.addBox(100, 100, 200, 200, 300);
         d.addBox(150, 150, 250, 250, -1);
         d.addLine(10, 400, 400, 400, 255, 3);
         command(d, 7, 1, 1, 1);                     // no such code
         command(d, codeTextBase + 150, 20, 20, 1);  // a text never added
         d.addBox(300, 300, 310, 310, 1);
     }},
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class RasterOrderList : public testing::TestWithParam<ListCase> {};

TEST_P(RasterOrderList, HasThePixelsOfItsCommandsPlayedOneByOne) {
    PatternGlyphs glyphs;
    auto draw = std::make_unique<kvDraw>();
    for (int slot = 0; slot < 8; ++slot) {
        draw->addColor(slot * 30, 255 - slot * 30, slot * 7);
    }
    GetParam().make(*draw);
    for (double scale : {1.0, 0.35, 0.7, 1.5, 2.0, 3.5, 5.0}) {
        SCOPED_TRACE(testing::Message() << "at " << scale);
        expectPlainPixels(*draw, scale, glyphs);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, RasterOrderList, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Lists of random commands, each a few hundred long, the sheet's first fill
// now there and now not.
TEST(RasterOrder, RandomListsHaveThePixelsOfTheirCommandsPlayedOneByOne) {
    PatternGlyphs glyphs;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const auto draw = testing_lists::randomList(seed, 5);
        for (double scale : {1.0, 0.5, 2.0, 3.5}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << scale);
            expectPlainPixels(*draw, scale, glyphs);
        }
    }
}

}  // namespace
}  // namespace torvane
