#include "generator/cell_grid.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace torvane {

IntArray::IntArray(std::int32_t columns, std::int32_t rows, std::int32_t value)
    : width(columns), height(rows), cells(local) {
    if (width < 1 || height < 1 || std::int64_t{width} * height > INT32_MAX) {
        throw std::invalid_argument("IntArray: a grid of " + std::to_string(width) + " by " +
                                    std::to_string(height) + " cells cannot be made");
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > localCells) {
        heap = std::make_unique<std::int32_t[]>(count);
        cells = heap.get();
    }
    fill(value);
}

void IntArray::fill(std::int32_t value) {
    std::fill_n(cells, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
}

void IntArray::fillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::int32_t value) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    if (x1 >= 0 && x2 <= width && y1 >= 0 && y2 <= height) {
        // All on the grid as it stands: row by row. (Every cell gets the same
        // value, so the order of the writes makes no difference.)
        const auto n = static_cast<std::size_t>(x2 - x1);
        const auto stride = static_cast<std::size_t>(width);
        std::int32_t* row =
            cells + static_cast<std::size_t>(y1) * stride + static_cast<std::size_t>(x1);
        const auto rows = static_cast<std::size_t>(y2 - y1);
        if ((n - 2 <= 2) & (rows - 2 <= 2)) {
            // A room, 2 to 4 cells each way: rows 0, 1 and the last two (they
            // overlap in a room of 2 or 3 rows), each as two pairs of cells,
            // the second ending at the row's end (they overlap in a row of 3).
            // A loop's end, or a vectorised fill's short tail, would follow
            // the random sizes and mispredict.
            const auto half = static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
            const std::uint64_t pair = half | half << 32;
            for (const std::size_t y : {std::size_t{0}, std::size_t{1}, rows - 2, rows - 1}) {
                std::int32_t* at = row + y * stride;
                std::memcpy(at, &pair, sizeof pair);
                std::memcpy(at + n - 2, &pair, sizeof pair);
            }
            return;
        }
        for (std::int32_t y = y1; y < y2; ++y, row += stride) {
            std::fill_n(row, n, value);
        }
        return;
    }
    for (std::int32_t x = x1; x < x2; ++x) {
        for (std::int32_t y = y1; y < y2; ++y) {
            set(x, y, value);
        }
    }
}

void IntArray::line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::int32_t value) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    if (inside(x1, y1) && inside(x2, y2)) {
        // Both ends on the grid as it stands, so every cell between them is:
        // the run by pointer, a column with the rows' stride.
        std::int32_t* cell = cells +
                             static_cast<std::size_t>(y1) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x1);
        if (x1 == x2) {
            const auto stride = static_cast<std::size_t>(width);
            for (std::int32_t y = y1; y <= y2; ++y, cell += stride) {
                *cell = value;
            }
        } else if (y1 == y2) {
            std::fill_n(cell, x2 - x1 + 1, value);
        }
        return;
    }
    // 64-bit counters: an inclusive run may end at INT32_MAX.
    if (x1 == x2) {
        for (std::int64_t y = y1; y <= y2; ++y) {
            set(x1, static_cast<std::int32_t>(y), value);
        }
    } else if (y1 == y2) {
        for (std::int64_t x = x1; x <= x2; ++x) {
            set(static_cast<std::int32_t>(x), y1, value);
        }
    }
}

std::string gridText(const IntArray& grid) {
    std::string text;
    for (std::int32_t y = 0; y < grid.height; ++y) {
        if (y > 0) {
            text += '\n';
        }
        for (std::int32_t x = 0; x < grid.width; ++x) {
            const std::int32_t value = grid.get(x, y);
            text += value >= 32 && value < 127 ? static_cast<char>(value) : '?';
        }
    }
    return text;
}

}  // namespace torvane
