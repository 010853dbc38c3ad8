// The raster renderer: a drawing list turned into pixels at a scale, in
// standard C++ alone, so that the window, the exports, the map model and the
// browser page all draw a map with the same code.
//
// The pixels are those of kvDraw::render onto a device canvas, with one
// sheet unit `scale` pixels wide:
// - a fill of the sheet-unit rectangle [x0, x1) x [y0, y1) paints the pixels
//   [round(x0 S), round(x1 S)) x [round(y0 S), round(y1 S)), halves rounded
//   up; a box, a wide axis-aligned line and a pixel are such fills;
// - a pen line of width w runs between the centres of its end units, ((x +
//   0.5) S, (y + 0.5) S), with round ends: it paints every pixel whose centre
//   lies nearer than w S / 2 to that segment (a width below 1 counts as 1).
//   At scale 1 an axis-aligned line of width 1 or 3 is the box of its end
//   points grown by w / 2 on every side;
// - a text is the pixels of its glyphs, which a Glyphs object supplies (the
//   font belongs to the platform), in the text's colour, over what is there,
//   from the pixel of its top-left point (rounded as the corners of fills).
//
// The renderer writes into a Surface of any pixel type, through a table that
// gives each colour slot its pixel value: 32-bit colours for the screen and
// the bitmaps, one byte a pixel (the slot itself, or what the map model makes
// of it) for palette images and the model.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/sampled_sheet.h"
#include "platform/glyphs.h"

namespace torvane {
class kvDraw;
}

namespace torvane::raster {

using platform::Glyphs;
using platform::TextStamp;

// Rows of pixels: `width` by `height`, row y starting at bits + y * stride.
template <typename Pixel>
struct Surface {
    Pixel* bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// The pixel value of each colour slot, of a slot outside the colour table
// (the renderer reads its colour as 0, black), and of the bare sheet.
template <typename Pixel>
struct Paints {
    std::array<Pixel, 256> bySlot{};
    Pixel outside{};
    Pixel background{};
};

struct Options {
    // Pixels per sheet unit, above 0.
    double scale = 1.0;
    // Whether pixel commands (the grid dots) and text commands are drawn.
    bool pixels = true;
    bool texts = true;
    // The glyphs of the texts; without them no text is drawn.
    Glyphs* glyphs = nullptr;
    // renderIndexed only, at scales other than 1: whether a run of rows
    // that are alike keeps its pixels in its first row alone, the others
    // never written (IndexedSheet::rowsUp tells which).
    bool shareRows = false;
};

// Which rows of a surface are alike: the rows fall into runs of rows with
// the same pixels, and only the first row of a run holds them. At a whole
// scale S each sheet row is S rows alike but where a round pen end or a
// text crosses them, so a sheet drawn this way writes (and a PNG encoder
// compares) part of its rows: at 100 pixels a cell about 1,850 of a map's
// 3,300, copied once each, where the fills of a sheet whose rows are all
// written come to about 14 MB.
class SharedRows {
  public:
    // `height` rows, one run.
    explicit SharedRows(int height);

    int height() const { return height_; }
    bool startsRun(int y) const { return (starts_[word(y)] >> bit(y) & 1u) != 0; }
    // The first row of row y's run.
    int runStart(int y) const;
    // Makes row y (below height) the first of a run: the rows of its run
    // from y on form a run of their own.
    void startRun(int y) { starts_[word(y)] |= std::uint64_t{1} << bit(y); }
    // For each row, how many rows up the first row of its run lies.
    std::vector<std::uint32_t> rowsUp() const;
    // Calls each(a, b) for every stretch [a, b) of rows from y0 to y1
    // (excluded) that all start runs, top down.
    template <typename Each>
    void eachStartingStretch(int y0, int y1, Each each) const;

  private:
    static std::size_t word(int y) { return static_cast<std::size_t>(y) / 64; }
    static int bit(int y) { return y % 64; }

    int height_;
    std::vector<std::uint64_t> starts_;
};

// The primitives of the renderer on one surface, in canvas (sheet) units:
// what a list's commands become, for the renderer and for canvases that
// play recorded pictures. The surface starts as `background`; a fill that
// covers all of it is only remembered until something else is drawn, so
// that a map's first fill writes the sheet once. finish() writes what is
// still remembered.
template <typename Pixel>
class Painter {
  public:
    Painter(const Surface<Pixel>& surface, Pixel background, double scale, Glyphs* glyphs);
    // On a surface whose pixels are already set.
    Painter(const Surface<Pixel>& surface, double scale, Glyphs* glyphs);
    // At natural size onto the kept rows and columns of a sampled sheet,
    // which starts as `background`: every rectangle of pixels it paints goes
    // to the sheet's fill(), which keeps the low two bits of each value.
    Painter(SampledSheet& sheet, Pixel background, Glyphs* glyphs);

    // Draws from now on into the first rows of the runs of `rows` alone (a
    // surface of rows.height() rows that are alike as `rows` says): a run
    // that a stroke covers in part is split first, its first row's pixels
    // copied into the rows that start runs of their own. Not at scale 1,
    // where dots are set straight. Called before anything is drawn.
    void shareRows(SharedRows* rows) { shared_ = natural_ ? nullptr : rows; }

    // The rectangle [x0, x1) x [y0, y1), its corners in order.
    void fill(int x0, int y0, int x1, int y1, Pixel pixel);
    // A pen line of `width` from (x0, y0) to (x1, y1).
    void penLine(int x0, int y0, int x1, int y1, int width, Pixel pixel);
    void dot(int x, int y, Pixel pixel);
    // n dots at (xs[i], ys[i]).
    void dots(const std::int16_t* xs, const std::int16_t* ys, int n, Pixel pixel);
    // A text with its top-left point at (x, y), in the font of the canvas
    // font height `fontHeight`.
    void text(int x, int y, std::string_view text, int fontHeight, Pixel pixel);
    void finish();
    // Whether every text so far was drawn (a text the glyphs could not
    // stamp is missing).
    bool complete() const { return complete_; }

  private:
    int device(int v) const;
    void fillDevice(int x0, int y0, int x1, int y1, Pixel pixel);
    void fillRows(int x0, int y0, int x1, int y1, Pixel pixel);
    void fillOwnRows(int x0, int y0, int x1, int y1, Pixel pixel);
    // Row y (up to the surface's height) made to start a run of shared_.
    void ownRow(int y);
    static void fillRow(Pixel* row, std::size_t count, Pixel pixel);
    void capsule(double ax, double ay, double bx, double by, double r, Pixel pixel);
    void axisLine(int x0, int y0, int x1, int y1, int w, Pixel pixel);
    void stampMask(const TextStamp& stamp, int x0, int y0, Pixel pixel);
#if !defined(__OPTIMIZE_SIZE__)
    // The remembered fill of the whole sheet and the fills held over it,
    // written a band of rows at a time.
    void fillHeld();
#endif

    Surface<Pixel> s_;
    double scale_;
    bool natural_;
    // The scale when it is a whole number of pixels (up to 64), else 0.
    int wholeScale_;
    Glyphs* glyphs_;
    // Drawing onto a sampled sheet rather than the surface, when not null.
    SampledSheet* sampled_ = nullptr;
    bool pending_;
    Pixel pendingPixel_;
    // The fills drawn since the remembered whole-sheet fill (a map's rooms),
    // held until something else is drawn: a band of the sheet's rows is
    // then filled and the held fills drawn over it while its rows are still
    // in the core's cache, rather than each pixel under a room written to
    // the whole sheet and fetched again. Fills of rows cover each row
    // independently, so drawn band by band in their order they give the
    // same pixels. Not in a build for size (the page's).
#if !defined(__OPTIMIZE_SIZE__)
    struct HeldFill {
        int x0;
        int y0;
        int x1;
        int y1;
        Pixel pixel;
    };
    static constexpr int maxHeld = 64;
    std::array<HeldFill, maxHeld> held_{};
    int heldCount_ = 0;
#endif
    bool complete_ = true;
    SharedRows* shared_ = nullptr;
};

// Renders the list onto the surface: every pixel is set, to the background
// where the list draws nothing. Instantiated for 8-bit and 32-bit pixels.
// False when a text could not be drawn (without glyphs, texts are not drawn
// and count as drawn).
template <typename Pixel>
bool render(const kvDraw& draw, const Surface<Pixel>& surface, const Paints<Pixel>& paints,
            const Options& options);

// The commands [first, end) of a list.
struct Commands {
    int first = 0;
    int end = 0;
};

// Renders the list at natural size onto the sampled sheet: every kept pixel
// is set to the low two bits of what render() sets it to on the whole sheet.
// options.scale is not read. Instantiated for 8-bit pixels.
// The stretches `leftOut` (in order, not overlapping; clipped to the list)
// are not played: they are for dots and texts that options leave undrawn,
// which the caller knows by the list's records (a map's grid is eight
// thousand dots), so that their commands are not walked.
template <typename Pixel>
bool renderSampled(const kvDraw& draw, SampledSheet& sheet, const Paints<Pixel>& paints,
                   const Options& options, std::span<const Commands> leftOut = {});

// 0xFFRRGGBB, the colour of a slot as kvDraw::render paints it.
std::uint32_t argbOfSlot(const kvDraw& draw, int slot);

// The list's colours as 0xFFRRGGBB pixels, on a white sheet.
Paints<std::uint32_t> argbPaints(const kvDraw& draw);

// A map rendered into palette indices, one byte a pixel, row after row.
struct IndexedSheet {
    int width = 0;
    int height = 0;
    // Left as they come until rendered: every one is then set but, with
    // Options::shareRows, the rows that rowsUp says are alike one above.
    std::unique_ptr<std::uint8_t[]> indices;
    // With Options::shareRows, for each row how many rows up lies the row
    // that holds its indices (0: its own); otherwise empty.
    std::vector<std::uint32_t> rowsUp;
    // The colour of each index, 0x00RRGGBB.
    std::vector<std::uint32_t> palette;
};

// The list rendered into palette indices, on a white sheet of `width` by
// `height` pixels: index s for colour slot s, then one each for the bare
// sheet and for a slot outside the table. Empty (no value) when the list has
// so many colours that these do not fit in a byte, or when the glyphs could
// not stamp one of its texts.
std::optional<IndexedSheet> renderIndexed(const kvDraw& draw, int width, int height,
                                          const Options& options);

}  // namespace torvane::raster
