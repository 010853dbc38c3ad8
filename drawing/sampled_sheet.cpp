#include "drawing/sampled_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace torvane::raster {

namespace {

using Word = SampledSheet::Word;
constexpr std::size_t planes = SampledSheet::planes;

// before[v] for v from 0 to size: how many of the kept lines lie before v.
std::vector<std::uint16_t> keptBefore(int size, std::span<const int> kept) {
    std::vector<std::uint16_t> before(static_cast<std::size_t>(size) + 1, 0);
    for (const int v : kept) {
        if (v >= 0 && v < size) {
            before[static_cast<std::size_t>(v) + 1] = 1;
        }
    }
    for (std::size_t v = 1; v < before.size(); ++v) {
        before[v] = static_cast<std::uint16_t>(before[v] + before[v - 1]);
    }
    return before;
}

// The words of `lines` lines `size` pixels long from place `lead` on, each
// line's first and last words and its spare ones clear: a fill never sets a
// bit before the line's start or past its end.
std::unique_ptr<Word[]> wordsOf(int lines, int size, int lead) {
    const std::size_t across = planes * static_cast<std::size_t>(lines);
    const auto real = static_cast<std::size_t>(size + lead + 63) / 64;
    const std::size_t count = (real + SampledSheet::spareWords) * across;
    std::unique_ptr<Word[]> words(new Word[count]);
    const std::size_t cleared = real == 0 ? 0 : (real - 1) * across;
    std::fill(words.get(), words.get() + std::min(across, cleared), Word{0});
    std::fill(words.get() + cleared, words.get() + count, Word{0});
    return words;
}

// The bits of a word's pixels [a, b) (0 <= a <= b <= 64): its even pixels
// among bits 0 to 31, its odd ones among bits 32 to 63.
constexpr Word pixelsMask(unsigned a, unsigned b) {
    auto range = [](unsigned from, unsigned to) { return (Word{1} << to) - (Word{1} << from); };
    return range((a + 1) / 2, (b + 1) / 2) | range(a / 2, b / 2) << 32;
}

// pixelsMask(a, b) for 0 <= a < b <= 64: outside builds for size, the
// mask of the pixels from a on and that of those before b looked up in two
// tables, rather than worked out for each of a map's some 800 runs. In a
// build for size (the page's) the tables would weigh a kilobyte, and the
// mask is worked out as it was, in the same code.
#if defined(__OPTIMIZE_SIZE__)
__attribute__((always_inline)) inline Word runMask(unsigned a, unsigned b) {
    return pixelsMask(a, b);
}
#else
constexpr auto fromMasks = [] {
    std::array<Word, 64> masks{};
    for (unsigned q = 0; q < 64; ++q) {
        masks[q] = pixelsMask(q, 64);
    }
    return masks;
}();
constexpr auto beforeMasks = [] {
    std::array<Word, 64> masks{};
    for (unsigned q = 0; q < 64; ++q) {
        masks[q] = pixelsMask(0, q + 1);
    }
    return masks;
}();
Word runMask(unsigned a, unsigned b) {
    return fromMasks[a] & beforeMasks[b - 1];
}
#endif

// A line's two planes of one word, side by side as they are stored, in one
// 16-byte value: a line's word is set by one load, two operations and one
// store (where there are no 16-byte registers, two words each).
typedef Word Planes __attribute__((vector_size(16)));
static_assert(planes == 2 && sizeof(Planes) == planes * sizeof(Word));

Planes planesAt(const Word* words) {
    Planes p;
    std::memcpy(&p, words, sizeof p);
    return p;
}

void putPlanes(Word* words, Planes p) {
    std::memcpy(words, &p, sizeof p);
}

// Sets pixels [a, b) (0 <= a < b) of `count` neighbouring kept lines, the
// first of them at `line`, to the bits of `value`; `stride` words lie
// between a line's words. The words and their masks are the same for every
// line, so they are worked out once.
void setRuns(Word* line, std::size_t stride, int count, int a, int b, unsigned value) {
    const Planes bits{(value & 1u) != 0 ? ~Word{0} : 0, (value & 2u) != 0 ? ~Word{0} : 0};
    const auto first = static_cast<std::size_t>(a) / 64;
    const auto last = static_cast<std::size_t>(b - 1) / 64;
    const auto from = static_cast<unsigned>(a) % 64;
    const unsigned to = static_cast<unsigned>(b - 1) % 64 + 1;
    const std::size_t n = planes * static_cast<std::size_t>(count);
    // The lines' words of one word of the line. Outside builds for size, two
    // lines a turn and then the last line once more, which the turns may
    // have set already (a word set twice is as set once): the loop's own
    // steps are half as many, and an odd count takes no test.
    auto put = [&](Word* words, Word mask) {
        const Planes masks{mask, mask};
        const Planes set = bits & masks;
#if defined(__OPTIMIZE_SIZE__)
        for (std::size_t k = 0; k < n; k += planes) {
            putPlanes(words + k, (planesAt(words + k) & ~masks) | set);
        }
#else
        auto one = [&](std::size_t k) {
            putPlanes(words + k, (planesAt(words + k) & ~masks) | set);
        };
        for (std::size_t k = 0; k + 2 * planes <= n; k += 2 * planes) {
            one(k);
            one(k + planes);
        }
        one(n - planes);
#endif
    };
    if (first == last) {
        put(line + first * stride, runMask(from, to));
        return;
    }
    put(line + first * stride, runMask(from, 64));
    for (std::size_t w = first + 1; w < last; ++w) {
        Word* words = line + w * stride;
#if defined(__OPTIMIZE_SIZE__)
        for (std::size_t k = 0; k < n; k += planes) {
            putPlanes(words + k, bits);
        }
#else
        for (std::size_t k = 0; k + 2 * planes <= n; k += 2 * planes) {
            putPlanes(words + k, bits);
            putPlanes(words + k + planes, bits);
        }
        putPlanes(words + n - planes, bits);
#endif
    }
    put(line + last * stride, runMask(0, to));
}

}  // namespace

SampledSheet::SampledSheet(int width, int height, std::span<const int> rows,
                           std::span<const int> columns, int alignX, int alignY, Points points)
    : width_(std::clamp(width, 0, 32767)),
      height_(std::clamp(height, 0, 32767)),
      rowLead_(leadOf(std::max(alignX, 0))),
      columnLead_(leadOf(std::max(alignY, 0))),
      rowsBefore_(keptBefore(height_, rows)),
      columnsBefore_(keptBefore(width_, columns)),
      rows_(wordsOf(rowsBefore_.back(), width_, rowLead_)),
      columns_(wordsOf(columnsBefore_.back(), height_, columnLead_)),
      pointsAt_(points),
      pointColumns_(0),
      pointRows_(0) {
    pointsAt_.step = std::max(points.step, 1);
    // Points before the sheet's first row or column are none of its own:
    // the lattice starts on the sheet.
    auto onSheet = [&](int origin, int count, int size) {
        return origin < 0 || origin >= size || count <= 0
                   ? 0
                   : std::min(count, (size - 1 - origin) / pointsAt_.step + 1);
    };
    pointColumns_ = std::min(onSheet(points.x0, points.columns, width_), 64);
    pointRows_ = onSheet(points.y0, points.rows, height_);
    points_.assign(static_cast<std::size_t>(pointRows_) * planes, Word{0});
}

void SampledSheet::fill(int x0, int y0, int x1, int y1, unsigned value) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const int rowFirst = rowsBefore_[static_cast<std::size_t>(y0)];
    const int rowEnd = rowsBefore_[static_cast<std::size_t>(y1)];
    if (rowEnd > rowFirst) {
        const Line line = row(rowFirst);
        setRuns(const_cast<Word*>(line.words), line.stride, rowEnd - rowFirst, x0 + rowLead_,
                x1 + rowLead_, value);
    }
    if (pointRows_ > 0) {
        // The points from the first at or after v0 to the first at or after v1.
        const int step = pointsAt_.step;
        auto firstFrom = [step](int v, int origin) {
            return v <= origin ? 0 : (v - origin + step - 1) / step;
        };
        // Most strokes cross no row of points, and the test is done first.
        const int j0 = firstFrom(y0, pointsAt_.y0);
        const int j1 = std::min(firstFrom(y1, pointsAt_.y0), pointRows_);
        const int i0 = j0 < j1 ? firstFrom(x0, pointsAt_.x0) : 0;
        const int i1 = j0 < j1 ? std::min(firstFrom(x1, pointsAt_.x0), pointColumns_) : 0;
        if (i0 < i1) {
            const Word mask = (i1 - i0 == 64 ? ~Word{0} : (Word{1} << (i1 - i0)) - 1) << i0;
            const Word set0 = (value & 1u) != 0 ? mask : 0;
            const Word set1 = (value & 2u) != 0 ? mask : 0;
            for (int j = j0; j < j1; ++j) {
                Word* words = points_.data() + static_cast<std::size_t>(j) * planes;
                words[0] = (words[0] & ~mask) | set0;
                words[1] = (words[1] & ~mask) | set1;
            }
        }
    }
    const int columnFirst = columnsBefore_[static_cast<std::size_t>(x0)];
    const int columnEnd = columnsBefore_[static_cast<std::size_t>(x1)];
    if (columnEnd > columnFirst) {
        const Line line = column(columnFirst);
        setRuns(const_cast<Word*>(line.words), line.stride, columnEnd - columnFirst,
                y0 + columnLead_, y1 + columnLead_, value);
    }
}

}  // namespace torvane::raster
