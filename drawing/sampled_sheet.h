// Some whole rows and some whole columns of a sheet rendered at natural size,
// and no other pixel: for a reader that looks only along lines across and
// down the sheet (the map model reads its grid lines so), at a fraction of
// the work of the whole sheet. Pixel (x, y) is kept when row y or column x
// is. Its value keeps two bits (0 to 3), a plane of bits each. A kept row
// runs left to right and a kept column top to bottom, 64 pixels a word, so
// that a line down the sheet is read 64 pixels at a time, as one across it
// is.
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

class SampledSheet {
  public:
    using Word = std::uint64_t;
    static constexpr int planes = 2;
    // Words of each plane past a line's end, so that a reader may take a
    // word from anywhere up to three words past the end's word. Bits past a
    // line's end are clear.
    static constexpr int spareWords = 3;

    // One kept line: bit b of its pixel p is bit p % 64 of
    // words[(p / 64) * stride + b].
    struct Line {
        const Word* words = nullptr;
        std::size_t stride = 0;
        Word word(int k, int plane) const {
            return words[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(plane)];
        }
        unsigned at(int p) const {
            const unsigned b = static_cast<unsigned>(p) % 64;
            return static_cast<unsigned>((word(p / 64, 0) >> b & 1u) | (word(p / 64, 1) >> b & 1u)
                                                                           << 1);
        }
    };

    // A sheet of width by height pixels (each at most 32767) keeping the
    // rows and columns listed, in any order; duplicates count once and
    // those outside the sheet not at all. The pixels are left as they come
    // until something is drawn.
    SampledSheet(int width, int height, std::span<const int> rows, std::span<const int> columns);

    int width() const { return width_; }
    int height() const { return height_; }

    // The slot of row y (of column x) among the kept ones, top to bottom
    // (left to right), or -1 when it is not kept.
    int rowSlot(int y) const { return slotOf(rowsBefore_, y, height_); }
    int columnSlot(int x) const { return slotOf(columnsBefore_, x, width_); }
    // A kept row (a kept column) by its slot.
    Line row(int slot) const { return lineOf(rows_.get(), rowsBefore_.back(), slot); }
    Line column(int slot) const { return lineOf(columns_.get(), columnsBefore_.back(), slot); }

    // Whether the pixel lies on the sheet and on a kept row or column.
    bool kept(int x, int y) const {
        return x >= 0 && x < width_ && y >= 0 && y < height_ &&
               (rowSlot(y) >= 0 || columnSlot(x) >= 0);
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
    static Line lineOf(const Word* all, int lines, int slot) {
        return Line{all + planes * static_cast<std::size_t>(slot),
                    planes * static_cast<std::size_t>(lines)};
    }

    int width_;
    int height_;
    std::vector<std::uint16_t> rowsBefore_;
    std::vector<std::uint16_t> columnsBefore_;
    std::unique_ptr<Word[]> rows_;
    std::unique_ptr<Word[]> columns_;
};

}  // namespace torvane::raster
