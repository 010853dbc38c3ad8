// IntArray: the generator's cell grid, a coarse occupancy map of 32-bit
// character codes. The generator's grid has a cell for each cell of the
// sheet's grid (a square of sheet::mapUnitsPerCell map units); it steers where corridors and
// openings go and never reaches the drawing list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/sheet.h"

namespace torvane {

// What a cell holds.
enum GridMark : std::int32_t {
    markEmpty = ' ',       // nothing there
    markRoom = 'X',        // room floor, or a passage cell between two blocks
    markHorizontal = '-',  // a horizontal corridor
    markVertical = '|',    // a vertical corridor
    markJunction = '+',    // an end cell of a corridor between two empty blocks
};

class IntArray {
  public:
    // Allocates width x height cells, all `value` (0 unless given). Throws
    // std::invalid_argument for a size below 1 or too many cells to address.
    IntArray(std::int32_t width, std::int32_t height, std::int32_t value = 0);
    IntArray(const IntArray&) = delete;
    IntArray& operator=(const IntArray&) = delete;

    std::int32_t width;
    std::int32_t height;

    // Addressing: cell (x, y) is element (x rem width) + (y rem height) x width,
    // the remainders truncated toward zero. Coordinates wrap from 0 upward, and
    // a negative column remainder reaches back into the row above. Elements
    // below 0 are no cell: reads give markEmpty and writes are ignored.
    std::int32_t get(std::int32_t x, std::int32_t y) const {
        if (inside(x, y)) {
            return cells[static_cast<std::size_t>(x + y * width)];
        }
        const std::int64_t index = wrapped(x, y);
        return index < 0 ? std::int32_t{markEmpty} : cells[static_cast<std::size_t>(index)];
    }
    void set(std::int32_t x, std::int32_t y, std::int32_t value) {
        if (inside(x, y)) {
            cells[static_cast<std::size_t>(x + y * width)] = value;
            return;
        }
        const std::int64_t index = wrapped(x, y);
        if (index >= 0) {
            cells[static_cast<std::size_t>(index)] = value;
        }
    }

    // Whether (x, y) is a cell of the grid as it stands, whose element needs
    // no remainders.
    bool contains(std::int32_t x, std::int32_t y) const { return inside(x, y); }
    // The element of a cell the grid contains (the caller has checked with
    // contains); rows follow each other, so the cell below is `width` further.
    const std::int32_t* cellPointer(std::int32_t x, std::int32_t y) const {
        return cells + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
    std::int32_t* cellPointer(std::int32_t x, std::int32_t y) {
        return cells + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }

    void fill(std::int32_t value);
    // Every cell with min(x1, x2) <= x < max(x1, x2) and min(y1, y2) <= y <
    // max(y1, y2): low edges included, high edges excluded.
    void fillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t value);
    // An axis-parallel run of cells, both ends included; a slanted pair sets
    // nothing.
    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t value);

  private:
    // The generator's grid fits in the grid itself; a larger one has
    // its cells on the heap.
    static constexpr std::size_t localCells = sheet::columns * sheet::rows;

    // A cell on the grid as it stands: its element needs no remainders. (Most
    // accesses are; the remainders cost two divisions.)
    bool inside(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(width) &&
               static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height);
    }
    // The element number of (x, y) by the remainders, or -1 when it is no
    // cell. The remainders are smaller than width and height, so the sum lies
    // below width x height; 64-bit so that no input overflows.
    std::int64_t wrapped(std::int32_t x, std::int32_t y) const {
        const std::int64_t index = std::int64_t{x % width} + std::int64_t{y % height} * width;
        return index < 0 ? -1 : index;
    }

    std::int32_t local[localCells];
    std::unique_ptr<std::int32_t[]> heap;
    // Row-major: row 0 first, each row `width` cells long; in `local` or `heap`.
    std::int32_t* cells;
};

// The grid as text: one line per row, each cell as its character ('?' for a
// code outside printable ASCII), rows separated by newlines.
std::string gridText(const IntArray& grid);

}  // namespace torvane
