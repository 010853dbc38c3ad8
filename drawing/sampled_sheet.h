// Some whole rows and some whole columns of a sheet rendered at natural size,
// and no other pixel: for a reader that looks only along lines across and
// down the sheet (the map model reads its grid lines so), at a fraction of
// the work of the whole sheet. Pixel (x, y) is kept when row y or column x
// is. Its value keeps two bits (0 to 3), a plane of bits each. A kept row
// runs left to right and a kept column top to bottom, 64 pixels a word, so
// that a line down the sheet is read 64 pixels at a time, as one across it
// is. Within a word the even pixels come first (bits 0 to 31) and the odd
// ones after them (bits 32 to 63): a reader that takes every other pixel
// (the model's pieces start, end and have their middle on every other
// pixel) gets 64 of them from a few word operations, while a fill still
// sets every pixel of a word with one store.
//
// The words are stored word by word across the kept lines: word k of every
// kept row, then word k + 1 of every one, so that a fill across many kept
// lines (a wall down the sheet, across the kept rows) writes neighbouring
// words.
//
// The renderer draws into it (raster::renderSampled): its painter hands each
// rectangle of pixels it paints to fill(), which stores the kept ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace torvane::raster {

// Points kept besides the lines, a lattice of them: (x0 + i step, y0 +
// j step) for i below `columns` (at most 64) and j below `rows`, those
// on the sheet. A reader of a few scattered pixels (the model reads the
// cells' centres) keeps them so rather than as whole rows.
struct LatticePoints {
    int x0 = 0;
    int y0 = 0;
    int step = 1;
    int columns = 0;
    int rows = 0;
};

class SampledSheet {
  public:
    using Word = std::uint64_t;
    static constexpr int planes = 2;
    // Words of each plane past a line's end, so that a reader may take a
    // word from anywhere up to one word past the end's word. Bits past a
    // line's end are clear.
    static constexpr int spareWords = 1;

    // The bit of pixel p in its word: p's place among the word's even or
    // its odd pixels, the odd ones from bit 32 on.
    static constexpr unsigned bitOf(int p) {
        const auto q = static_cast<unsigned>(p) % 64;
        return q / 2 + (q & 1u) * 32;
    }

    // The place in a line's words of its pixel 0 that puts pixel `align`
    // (taken even, and at least 0) at the start of a word.
    static constexpr int leadOf(int align) { return (64 - (align & ~1) % 64) % 64; }

    // One kept line. Pixel p of it lies at place q = p + lead of its words:
    // bit bitOf(q) of words[(q / 64) * stride + b] is bit b of the pixel.
    struct Line {
        const Word* words = nullptr;
        std::size_t stride = 0;
        int lead = 0;
        Word word(int k, int plane) const {
            return words[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(plane)];
        }
        unsigned bit(int p, int plane) const {
            const int q = p + lead;
            return static_cast<unsigned>(word(q / 64, plane) >> bitOf(q) & 1u);
        }
        unsigned at(int p) const { return bit(p, 0) | bit(p, 1) << 1; }
        // The word that holds pixel p, and whether p starts it.
        int wordOf(int p) const { return (p + lead) / 64; }
        bool startsWord(int p) const { return (p + lead) % 64 == 0; }
        // One plane of the 128 pixels of words k and k + 1, every other one:
        // bit i of `evens` is that of the word's first pixel plus 2 i, of
        // `odds` that of the one after it; `next` is that of the pixel after
        // the 128 (bit 0, the rest are not cleared).
        struct Alternate {
            Word evens;
            Word odds;
            Word next;
        };
        Alternate alternate(int k, int plane) const { return alternateAt(from(k, plane), stride); }
        // The words of one plane from word k on: word k + i is at[i stride].
        const Word* from(int k, int plane) const {
            return words + static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(plane);
        }
        // alternate() of the plane's words from `at` on, `stride` apart.
        static Alternate alternateAt(const Word* at, std::size_t stride) {
            const Word here = at[0];
            const Word there = at[stride];
            constexpr Word low = 0xFFFFFFFFu;
            return Alternate{(here & low) | there << 32, here >> 32 | (there & ~low),
                             at[2 * stride]};
        }
    };

    using Points = LatticePoints;

    // A sheet of width by height pixels (each at most 32767) keeping the
    // rows and columns listed, in any order, and the points; duplicates
    // count once and those outside the sheet not at all. Pixel `alignX` of every kept row
    // and pixel `alignY` of every kept column start a word (each taken as
    // the even number at or below it), so that a reader who takes the line
    // 128 pixels at a time from there on (Line::alternate) takes whole
    // words. The pixels are left as they come until something is drawn.
    SampledSheet(int width, int height, std::span<const int> rows, std::span<const int> columns,
                 int alignX = 0, int alignY = 0, Points points = {});

    int width() const { return width_; }
    int height() const { return height_; }

    // The slot of row y (of column x) among the kept ones, top to bottom
    // (left to right), or -1 when it is not kept.
    int rowSlot(int y) const { return slotOf(rowsBefore_, y, height_); }
    int columnSlot(int x) const { return slotOf(columnsBefore_, x, width_); }
    // A kept row (a kept column) by its slot.
    Line row(int slot) const { return lineOf(rows_.get(), rowsBefore_.back(), slot, rowLead_); }
    Line column(int slot) const {
        return lineOf(columns_.get(), columnsBefore_.back(), slot, columnLead_);
    }

    // Whether the pixel lies on the sheet and on a kept row or column, or is
    // a kept point.
    bool kept(int x, int y) const {
        return x >= 0 && x < width_ && y >= 0 && y < height_ &&
               (rowSlot(y) >= 0 || columnSlot(x) >= 0 || pointIndex(x, y) >= 0);
    }
    // The value of kept point (i, j) of the lattice; `otherwise` when there
    // is no such point on the sheet.
    unsigned point(int i, int j, unsigned otherwise) const {
        if (i < 0 || j < 0 || i >= pointColumns_ || j >= pointRows_) {
            return otherwise;
        }
        const auto at = static_cast<std::size_t>(j) * planes;
        return static_cast<unsigned>((points_[at] >> i & 1u) | (points_[at + 1] >> i & 1u) << 1);
    }
    // Plane `plane` of the kept points of lattice row j, point i bit i (the
    // bits past the lattice's columns clear); no bits off the lattice.
    Word pointRow(int j, int plane) const {
        if (j < 0 || j >= pointRows_ || plane < 0 || plane >= planes) {
            return 0;
        }
        return points_[static_cast<std::size_t>(j) * planes + static_cast<std::size_t>(plane)];
    }
    // The value of the pixel at (x, y) when it is kept; `otherwise` when it
    // is not, or lies outside the sheet.
    unsigned at(int x, int y, unsigned otherwise) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return otherwise;
        }
        if (const int r = rowSlot(y); r >= 0) {
            return row(r).at(x);
        }
        if (const int c = columnSlot(x); c >= 0) {
            return column(c).at(y);
        }
        if (const int k = pointIndex(x, y); k >= 0) {
            return point(k % 64, k / 64, otherwise);
        }
        return otherwise;
    }

    // Sets the kept pixels of the rectangle [x0, x1) x [y0, y1), clipped to
    // the sheet, to the low two bits of `value`.
    void fill(int x0, int y0, int x1, int y1, unsigned value);

  private:
    // before[v] is how many kept lines lie before line v, for v from 0 to
    // the sheet's size: line v is kept when before[v + 1] > before[v].
    static int slotOf(const std::vector<std::uint16_t>& before, int v, int size) {
        if (v < 0 || v >= size) {
            return -1;
        }
        const auto at = static_cast<std::size_t>(v);
        return before[at + 1] > before[at] ? before[at] : -1;
    }
    // 64 j + i for kept point (i, j) at pixel (x, y) of the sheet, else -1.
    int pointIndex(int x, int y) const {
        const int dx = x - pointsAt_.x0;
        const int dy = y - pointsAt_.y0;
        const int step = pointsAt_.step;
        if (dx < 0 || dy < 0 || dx % step != 0 || dy % step != 0 || dx / step >= pointColumns_ ||
            dy / step >= pointRows_) {
            return -1;
        }
        return dy / step * 64 + dx / step;
    }
    static Line lineOf(const Word* all, int lines, int slot, int lead) {
        return Line{all + planes * static_cast<std::size_t>(slot),
                    planes * static_cast<std::size_t>(lines), lead};
    }

    int width_;
    int height_;
    // The place of each line's pixel 0 in its words.
    int rowLead_;
    int columnLead_;
    std::vector<std::uint16_t> rowsBefore_;
    std::vector<std::uint16_t> columnsBefore_;
    std::unique_ptr<Word[]> rows_;
    std::unique_ptr<Word[]> columns_;
    // The points, their step at least 1, and how many columns and rows of
    // them lie on the sheet; lattice row j is words 2 j (plane 0) and 2 j + 1,
    // point i bit i.
    Points pointsAt_;
    int pointColumns_;
    int pointRows_;
    std::vector<Word> points_;
};

}  // namespace torvane::raster
