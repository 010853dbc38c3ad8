#include "drawing/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drawing/draw_list.h"
#include "drawing/sheet.h"

// Rows of 32-bit pixels are filled with wmemset, the C library's vectorised
// fill of 32-bit units (wchar_t is 32 bits wide on the platforms Torvane
// builds for, the browser's included); the compiler leaves std::fill_n of
// 32-bit pixels unvectorised at -O2.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));

namespace torvane::raster {

// The steps from a fill or pen line to its rows' stores are inlined into the
// list's player: as calls they cost a map's some 450 fills about half as
// many instructions as the fills' rows. A build for size (the page's) keeps
// them calls.
#if defined(__OPTIMIZE_SIZE__)
#define TORVANE_STEP
#else
#define TORVANE_STEP __attribute__((always_inline)) inline
#endif

namespace {

int wholeScaleOf(double scale) {
    return scale >= 1 && scale <= 64 && scale == std::floor(scale) ? static_cast<int>(scale) : 0;
}

// a / 2 rounded down and rounded up, for either sign.
std::int64_t halfDown(std::int64_t a) {
    return a >= 0 ? a / 2 : -((1 - a) / 2);
}
std::int64_t halfUp(std::int64_t a) {
    return -halfDown(-a);
}

// The largest k >= 0 with k * k < n, for n >= 1.
std::int64_t rootBelow(std::int64_t n) {
    auto k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n - 1)));
    while (k > 0 && k * k >= n) {
        --k;
    }
    while ((k + 1) * (k + 1) < n) {
        ++k;
    }
    return k;
}

}  // namespace

SharedRows::SharedRows(int height)
    : height_(std::max(height, 0)), starts_(static_cast<std::size_t>(height_) / 64 + 1, 0) {
    if (height_ > 0) {
        startRun(0);
    }
}

int SharedRows::runStart(int y) const {
    // The highest start at or above y: row 0 always starts a run.
    std::size_t w = word(y);
    std::uint64_t starts = starts_[w] & (~std::uint64_t{0} >> (63 - bit(y)));
    while (starts == 0) {
        starts = starts_[--w];
    }
    return static_cast<int>(w * 64) + 63 - std::countl_zero(starts);
}

std::vector<std::uint32_t> SharedRows::rowsUp() const {
    std::vector<std::uint32_t> up(static_cast<std::size_t>(height_));
    int start = 0;
    for (int y = 0; y < height_; ++y) {
        if (startsRun(y)) {
            start = y;
        }
        up[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(y - start);
    }
    return up;
}

template <typename Each>
void SharedRows::eachStartingStretch(int y0, int y1, Each each) const {
    int y = y0;
    while (y < y1) {
        // The next start from y on, then the next row from there that does
        // not start a run, a word at a time.
        std::size_t w = word(y);
        std::uint64_t starts = starts_[w] & (~std::uint64_t{0} << bit(y));
        while (starts == 0 && static_cast<int>(++w * 64) < y1) {
            starts = starts_[w];
        }
        if (starts == 0) {
            return;
        }
        const int a = static_cast<int>(w * 64) + std::countr_zero(starts);
        if (a >= y1) {
            return;
        }
        std::uint64_t others = ~starts_[w] & (~std::uint64_t{0} << bit(a));
        while (others == 0 && static_cast<int>(++w * 64) < y1) {
            others = ~starts_[w];
        }
        const int b =
            others == 0 ? y1 : std::min(static_cast<int>(w * 64) + std::countr_zero(others), y1);
        each(a, b);
        y = b;
    }
}

template <typename Pixel>
Painter<Pixel>::Painter(const Surface<Pixel>& surface, Pixel background, double scale,
                        Glyphs* glyphs)
    : s_(surface),
      scale_(scale),
      natural_(scale == 1.0),
      wholeScale_(wholeScaleOf(scale)),
      glyphs_(glyphs),
      // The sheet starts as the background, written with the first thing
      // drawn unless a fill of the whole sheet (a map's first command) comes
      // first and takes its place.
      pending_(true),
      pendingPixel_(background) {}

template <typename Pixel>
Painter<Pixel>::Painter(const Surface<Pixel>& surface, double scale, Glyphs* glyphs)
    : s_(surface),
      scale_(scale),
      natural_(scale == 1.0),
      wholeScale_(wholeScaleOf(scale)),
      glyphs_(glyphs),
      pending_(false),
      pendingPixel_{} {}

template <typename Pixel>
Painter<Pixel>::Painter(SampledSheet& sheet, Pixel background, Glyphs* glyphs)
    : s_{nullptr, 0, sheet.width(), sheet.height()},
      scale_(1.0),
      natural_(true),
      wholeScale_(1),
      glyphs_(glyphs),
      sampled_(&sheet),
      pending_(true),
      pendingPixel_(background) {}

template <typename Pixel>
int Painter<Pixel>::device(int v) const {
    // At a whole scale the product itself, in whole numbers.
    return natural_          ? v
           : wholeScale_ > 0 ? static_cast<int>(std::int64_t{v} * wholeScale_)
                             : static_cast<int>(std::floor(v * scale_ + 0.5));
}

template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::finish() {
    if (pending_) {
        pending_ = false;
#if !defined(__OPTIMIZE_SIZE__)
        if (heldCount_ > 0) {
            fillHeld();
            return;
        }
#endif
        fillRows(0, 0, s_.width, s_.height, pendingPixel_);
    }
}

#if !defined(__OPTIMIZE_SIZE__)
template <typename Pixel>
void Painter<Pixel>::fillHeld() {
    // Bands of about 64 KB, which stay in the core's cache while the held
    // fills are drawn over them (bands of 16 KB, a memset each, came out
    // slower than one fill of the sheet).
    const int bandRows =
        std::max(1, static_cast<int>(65536 / (static_cast<std::size_t>(s_.width) * sizeof(Pixel))));
    for (int top = 0; top < s_.height; top += bandRows) {
        const int bottom = std::min(top + bandRows, s_.height);
        fillOwnRows(0, top, s_.width, bottom, pendingPixel_);
        for (int i = 0; i < heldCount_; ++i) {
            const HeldFill& f = held_[static_cast<std::size_t>(i)];
            const int y0 = std::max(f.y0, top);
            const int y1 = std::min(f.y1, bottom);
            if (y0 < y1) {
                fillOwnRows(f.x0, y0, f.x1, y1, f.pixel);
            }
        }
    }
    heldCount_ = 0;
}
#endif

template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::fillDevice(int x0, int y0, int x1, int y1, Pixel pixel) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s_.width);
    y1 = std::min(y1, s_.height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    if (x0 == 0 && y0 == 0 && x1 == s_.width && y1 == s_.height) {
        pending_ = true;
        pendingPixel_ = pixel;
#if !defined(__OPTIMIZE_SIZE__)
        // Drawn over all that is held.
        heldCount_ = 0;
#endif
        return;
    }
#if !defined(__OPTIMIZE_SIZE__)
    if (pending_ && shared_ == nullptr && sampled_ == nullptr && heldCount_ < maxHeld) {
        held_[static_cast<std::size_t>(heldCount_++)] = {x0, y0, x1, y1, pixel};
        return;
    }
#endif
    finish();
    fillRows(x0, y0, x1, y1, pixel);
}

namespace {

// 16 bytes as one value, held in a register: the rows' stores are made from
// it. Kept in memory (a byte array), it was read again after every store
// through the row's byte pointer, which may alias anything. Where there are
// no 16-byte registers (the page's WebAssembly), two words: the same bytes
// in far less code than 16 single bytes.
#if defined(__SSE2__) || defined(__ARM_NEON)
typedef unsigned char Block __attribute__((vector_size(16)));

// The bytes of `paint` where `covered` is 0xFF, those of `old` elsewhere.
Block blend(Block old, Block covered, Block paint) {
    return (old & ~covered) | (paint & covered);
}
#else
struct Block {
    std::uint64_t low;
    std::uint64_t high;
};

Block blend(Block old, Block covered, Block paint) {
    return {(old.low & ~covered.low) | (paint.low & covered.low),
            (old.high & ~covered.high) | (paint.high & covered.high)};
}
#endif

template <typename Pixel>
Block blockOf(Pixel pixel) {
    static_assert(16 % sizeof(Pixel) == 0);
    Pixel lanes[16 / sizeof(Pixel)];
    std::fill_n(lanes, 16 / sizeof(Pixel), pixel);
    Block block;
    std::memcpy(&block, lanes, 16);
    return block;
}

template <std::size_t N>
void put(unsigned char* to, const Block& block) {
    static_assert(N <= 16);
    std::memcpy(to, &block, N);
}

// `bytes` bytes (one pixel or more) of the pattern `block` on each of `rows`
// rows, `stride` bytes apart: a few stores of 1 to 16 bytes a row, the last
// of them ending at the row's end and overlapping the one before. Every store
// starts a whole number of pixels into the row, so that the pattern (one
// pixel repeated) lines up wherever stores overlap, and none reaches past
// the row. A call of memset per row costs more than the pixels of the rows
// maps draw (the walls' upright lines are 3 pixels wide, rooms' and
// corridors' rows 17 to 60), and each width takes a loop of its own so that
// no row pays for the choice of stores.
void fillRowBytes(unsigned char* row, std::ptrdiff_t stride, int rows, std::size_t bytes,
                  const Block block) {
    auto each = [&](auto&& fillOne) {
#if defined(__OPTIMIZE_SIZE__)
        for (int y = 0; y < rows; ++y, row += stride) {
            fillOne(row);
        }
#else
        // Four rows a turn where speed counts more than size (not in the
        // page): an upright wall's row is two stores, which the loop's own
        // steps would otherwise outnumber.
        int y = 0;
        for (; rows - y >= 4; y += 4, row += 4 * stride) {
            fillOne(row);
            fillOne(row + stride);
            fillOne(row + 2 * stride);
            fillOne(row + 3 * stride);
        }
        for (; y < rows; ++y, row += stride) {
            fillOne(row);
        }
#endif
    };
    if (bytes > 64) {
        each([&](unsigned char* to) {
#if defined(__OPTIMIZE_SIZE__)
            for (std::size_t k = 0; k + 16 < bytes; k += 16) {
                put<16>(to + k, block);
            }
#else
            // 32 bytes a turn (a corridor's rows are 100 to 400 bytes long).
            std::size_t k = 0;
            for (; k + 32 < bytes; k += 32) {
                put<16>(to + k, block);
                put<16>(to + k + 16, block);
            }
            if (k + 16 < bytes) {
                put<16>(to + k, block);
            }
#endif
            put<16>(to + bytes - 16, block);
        });
    } else if (bytes > 48) {
        each([&](unsigned char* to) {
            put<16>(to, block);
            put<16>(to + 16, block);
            put<16>(to + bytes - 32, block);
            put<16>(to + bytes - 16, block);
        });
    } else if (bytes > 32) {
        each([&](unsigned char* to) {
            put<16>(to, block);
            put<16>(to + 16, block);
            put<16>(to + bytes - 16, block);
        });
    } else if (bytes >= 16) {
        each([&](unsigned char* to) {
            put<16>(to, block);
            put<16>(to + bytes - 16, block);
        });
    } else if (bytes >= 8) {
        each([&](unsigned char* to) {
            put<8>(to, block);
            put<8>(to + bytes - 8, block);
        });
    } else if (bytes >= 4) {
        each([&](unsigned char* to) {
            put<4>(to, block);
            put<4>(to + bytes - 4, block);
        });
    } else if (bytes >= 2) {
        each([&](unsigned char* to) {
            put<2>(to, block);
            put<2>(to + bytes - 2, block);
        });
    } else {
        each([&](unsigned char* to) { put<1>(to, block); });
    }
}

}  // namespace

// With shared rows: the runs split at the fill's top and bottom, so that
// the fill covers whole runs, and then only their first rows written.
template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::fillRows(int x0, int y0, int x1, int y1, Pixel pixel) {
    if (sampled_ != nullptr) {
        sampled_->fill(x0, y0, x1, y1, static_cast<unsigned>(pixel));
        return;
    }
    if (shared_ == nullptr) {
        fillOwnRows(x0, y0, x1, y1, pixel);
        return;
    }
    ownRow(y0);
    ownRow(y1);
    shared_->eachStartingStretch(y0, y1, [&](int a, int b) { fillOwnRows(x0, a, x1, b, pixel); });
}

template <typename Pixel>
void Painter<Pixel>::ownRow(int y) {
    if (y >= s_.height || shared_->startsRun(y)) {
        return;
    }
    const int from = shared_->runStart(y);
    std::memcpy(s_.bits + y * s_.stride, s_.bits + from * s_.stride,
                static_cast<std::size_t>(s_.width) * sizeof(Pixel));
    shared_->startRun(y);
}

template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::fillOwnRows(int x0, int y0, int x1, int y1, Pixel pixel) {
    const auto count = static_cast<std::size_t>(x1 - x0);
    Pixel* row = s_.bits + y0 * s_.stride + x0;
    if (count == static_cast<std::size_t>(s_.stride) && y1 - y0 > 1) {
        // Whole rows that follow each other in memory, as the sheet's first
        // fill: one fill of them all rather than one a row.
        fillRow(row, count * static_cast<std::size_t>(y1 - y0), pixel);
        return;
    }
    fillRowBytes(reinterpret_cast<unsigned char*>(row),
                 s_.stride * static_cast<std::ptrdiff_t>(sizeof(Pixel)), y1 - y0,
                 count * sizeof(Pixel), blockOf(pixel));
}

template <typename Pixel>
void Painter<Pixel>::fillRow(Pixel* row, std::size_t count, Pixel pixel) {
    if constexpr (sizeof(Pixel) == 1) {
        std::memset(row, static_cast<unsigned char>(pixel), count);
    } else if constexpr (sizeof(Pixel) == 4) {
        std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(pixel), count);
    } else {
        std::fill_n(row, count, pixel);
    }
}

template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::fill(int x0, int y0, int x1, int y1, Pixel pixel) {
    fillDevice(device(x0), device(y0), device(x1), device(y1), pixel);
}

template <typename Pixel>
void Painter<Pixel>::dot(int x, int y, Pixel pixel) {
    if (natural_ && sampled_ == nullptr) {
        if (x >= 0 && y >= 0 && x < s_.width && y < s_.height) {
            finish();
            s_.bits[y * s_.stride + x] = pixel;
        }
        return;
    }
    fill(x, y, x + 1, y + 1, pixel);
}

namespace {

// The end of the run of pixel commands in the colour of command i that
// starts there. A map's grid is a run of eight thousand dots, so the run is
// checked eight commands at a time, their codes and colours compared in
// 16-byte registers or as words: one command at a time, the check took as
// long as the dots.
int endOfDotRun(const kvDraw& draw, int i, int count) {
    int end = i + 1;
#if defined(__SSE2__)
    const __m128i pixelCodes = _mm_set1_epi16(static_cast<short>(codePixel));
    const __m128i colour = _mm_set1_epi16(draw.color[i]);
    // Sixteen at a time while all are alike, a command's code and colour
    // compared as one difference, nought for a dot of the run; the eight
    // that hold the end are looked into below.
    while (count - end >= 16) {
        auto unlike = [&](int at) {
            auto load = [at](const std::int16_t* from) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            };
            return _mm_or_si128(_mm_xor_si128(load(draw.code), pixelCodes),
                                _mm_xor_si128(load(draw.color), colour));
        };
        const __m128i both = _mm_or_si128(unlike(end), unlike(end + 8));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(both, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        end += 16;
    }
    while (count - end >= 8) {
        auto load = [end](const std::int16_t* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + end));
        };
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(load(draw.code), pixelCodes),
                                           _mm_cmpeq_epi16(load(draw.color), colour));
        const int alike = _mm_movemask_epi8(same);
        if (alike != 0xFFFF) {
            // The first command not alike ends the run: two mask bits a
            // command.
            return end + std::countr_one(static_cast<unsigned>(alike)) / 2;
        }
        end += 8;
    }
#else
    constexpr std::uint64_t lanes = 0x0001000100010001ull;
    const std::uint64_t codes = lanes * static_cast<std::uint16_t>(codePixel);
    const std::uint64_t colours = lanes * static_cast<std::uint16_t>(draw.color[i]);
    while (count - end >= 8) {
        std::uint64_t word[4];
        std::memcpy(word, draw.code + end, 16);
        std::memcpy(word + 2, draw.color + end, 16);
        if (((word[0] ^ codes) | (word[1] ^ codes) | (word[2] ^ colours) | (word[3] ^ colours)) !=
            0) {
            break;
        }
        end += 8;
    }
#endif
    while (end < count && draw.code[end] == codePixel && draw.color[end] == draw.color[i]) {
        ++end;
    }
    return end;
}

// Plays a list through a painter.
template <typename Pixel>
class Player {
  public:
    Player(Painter<Pixel>& painter, const Paints<Pixel>& paints, const Options& options)
        : painter_(painter), paints_(paints), options_(options) {}

    // Plays the list but the stretches of commands left out.
    void play(const kvDraw& draw, std::span<const Commands> leftOut = {});

  private:
    // Plays commands [from, to) of the list (0 <= from <= to <= its count).
    void playCommands(const kvDraw& draw, int from, int to);

    Pixel paintOf(int slot) const {
        return slot >= 0 && slot < kvDraw::maxColors
                   ? paints_.bySlot[static_cast<std::size_t>(slot)]
                   : paints_.outside;
    }

    Painter<Pixel>& painter_;
    const Paints<Pixel>& paints_;
    const Options& options_;
    // The current position, as moves and pen lines leave it.
    int penX_ = 0;
    int penY_ = 0;
};

template <typename Pixel>
void Player<Pixel>::play(const kvDraw& draw, std::span<const Commands> leftOut) {
    const int count = std::clamp(draw.commandCount, 0, kvDraw::maxCommands);
    int from = 0;
    for (const Commands& out : leftOut) {
        const int first = std::clamp(out.first, from, count);
        playCommands(draw, from, first);
        from = std::clamp(out.end, first, count);
    }
    playCommands(draw, from, count);
    painter_.finish();
}

template <typename Pixel>
void Player<Pixel>::playCommands(const kvDraw& draw, int from, int to) {
    const int count = to;
    int penX = penX_;
    int penY = penY_;
    for (int i = from; i < count; ++i) {
        const int c = draw.code[i];
        // The point of the command before; a line or box never comes first
        // in a list built by the producers, so (0, 0) only guards the first.
        const int px = i > 0 ? draw.x[i - 1] : 0;
        const int py = i > 0 ? draw.y[i - 1] : 0;
        const int cx = draw.x[i];
        const int cy = draw.y[i];
        if (c == codePixel) {
            // A run of dots in one colour at once: their order cannot change
            // a pixel.
            const int end = endOfDotRun(draw, i, count);
            if (options_.pixels) {
                painter_.dots(draw.x + i, draw.y + i, end - i, paintOf(draw.color[i]));
            }
            i = end - 1;
        } else if (c == codeMove) {
            penX = cx;
            penY = cy;
        } else if (c == codeLine) {
            const int w = draw.width[i];
            if (w <= 3 || (cx != px && cy != py)) {
                painter_.penLine(penX, penY, cx, cy, w, paintOf(draw.color[i]));
                penX = cx;
                penY = cy;
            } else {
                // A wide axis-aligned line is a filled rectangle reaching h
                // past both ends and h to each side, so its ends are square.
                const int h = (w + 1) / 2;
                painter_.fill(std::min(px, cx) - h, std::min(py, cy) - h, std::max(px, cx) + h,
                              std::max(py, cy) + h, paintOf(draw.color[i]));
            }
        } else if (c == codeBox) {
            // From (px, py) to (cx + 1, cy + 1): the smaller coordinate
            // included, the larger excluded, whichever corner comes first.
            const int x1 = cx + 1;
            const int y1 = cy + 1;
            painter_.fill(std::min(px, x1), std::min(py, y1), std::max(px, x1), std::max(py, y1),
                          paintOf(draw.color[i]));
        } else if (c >= codeTextBase) {
            const int k = c - codeTextBase;
            // A text code without its text (never written by addText) is skipped.
            if (options_.texts && k < kvDraw::maxTexts && draw.texts[k]) {
                painter_.text(cx, cy, draw.texts[k].get(), sheet::textFontHeight,
                              paintOf(draw.color[i]));
            }
        }
        // Any other code draws nothing.
    }
    penX_ = penX;
    penY_ = penY;
}

}  // namespace

namespace {

// Whether every point (xs[i], ys[i]) lies in [0, width) x [0, height). Read
// as 16-bit unsigned values, a negative coordinate is 32768 or more, so the
// largest of them tells: a loop of maxima the compiler does 8 at a time.
bool allInside(const std::int16_t* xs, const std::int16_t* ys, int n, int width, int height) {
    std::uint16_t largestX = 0;
    std::uint16_t largestY = 0;
    for (int i = 0; i < n; ++i) {
        largestX = std::max(largestX, static_cast<std::uint16_t>(xs[i]));
        largestY = std::max(largestY, static_cast<std::uint16_t>(ys[i]));
    }
    return n <= 0 || (largestX < std::min(width, 32768) && largestY < std::min(height, 32768));
}

#if defined(__SSE2__)
// The end of the stretch of points from i on that step by the same (dx, dy)
// as the first two, 8 steps compared at once: a map's 8,336 grid dots are
// some sixty such stretches, one a dotted grid line. The steps are compared
// as 16-bit values, which may wrap.
int endOfStride(const std::int16_t* xs, const std::int16_t* ys, int i, int n) {
    if (n - i < 2) {
        return n;
    }
    const auto dx = static_cast<std::uint16_t>(xs[i + 1] - xs[i]);
    const auto dy = static_cast<std::uint16_t>(ys[i + 1] - ys[i]);
    int end = i + 2;
    // Each step alike from the first point on is each point where the
    // steps from the first lead, in 16-bit sums: the points are compared
    // with those places, 8 at a time, one load of each array a turn.
    auto from = [](std::int16_t first, std::uint16_t step) {
        const __m128i lanes = _mm_setr_epi16(2, 3, 4, 5, 6, 7, 8, 9);
        return _mm_add_epi16(_mm_set1_epi16(first),
                             _mm_mullo_epi16(lanes, _mm_set1_epi16(static_cast<short>(step))));
    };
    __m128i placeX = from(xs[i], dx);
    __m128i placeY = from(ys[i], dy);
    const __m128i turnX = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(dx * 8u)));
    const __m128i turnY = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(dy * 8u)));
    while (n - end >= 8) {
        auto load = [](const std::int16_t* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        };
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(load(xs + end), placeX),
                                           _mm_cmpeq_epi16(load(ys + end), placeY));
        const int alike = _mm_movemask_epi8(same);
        if (alike != 0xFFFF) {
            return end + std::countr_one(static_cast<unsigned>(alike)) / 2;
        }
        end += 8;
        placeX = _mm_add_epi16(placeX, turnX);
        placeY = _mm_add_epi16(placeY, turnY);
    }
    const auto stepX = static_cast<std::int16_t>(dx);
    const auto stepY = static_cast<std::int16_t>(dy);
    while (end < n && static_cast<std::int16_t>(xs[end] - xs[end - 1]) == stepX &&
           static_cast<std::int16_t>(ys[end] - ys[end - 1]) == stepY) {
        ++end;
    }
    return end;
}

// The dots (xs[i], ys[i]) on a surface of bytes, stretch by stretch: a
// stretch whose two ends lie on the surface, its steps as whole numbers
// leading from the one to the other, lies on it whole and is written a fixed
// step at a time, unchecked; the other dots are checked one by one.
template <typename Pixel>
void setDotRuns(Pixel* bits, std::ptrdiff_t stride, int width, int height, const std::int16_t* xs,
                const std::int16_t* ys, int n, Pixel pixel) {
    auto inside = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && y >= 0 && x < width && y < height;
    };
    int i = 0;
    while (i < n) {
        const int end = endOfStride(xs, ys, i, n);
        const std::int64_t count = end - i;
        const std::int64_t x = xs[i];
        const std::int64_t y = ys[i];
        const std::int64_t dx = count > 1 ? static_cast<std::int16_t>(xs[i + 1] - xs[i]) : 0;
        const std::int64_t dy = count > 1 ? static_cast<std::int16_t>(ys[i + 1] - ys[i]) : 0;
        const std::int64_t lastX = x + (count - 1) * dx;
        const std::int64_t lastY = y + (count - 1) * dy;
        if (lastX == xs[end - 1] && lastY == ys[end - 1] && inside(x, y) && inside(lastX, lastY)) {
            // Offsets rather than a pointer, which would step past the
            // surface after the last dot.
            std::ptrdiff_t at = y * stride + x;
            const std::ptrdiff_t step = dy * stride + dx;
            std::int64_t k = 0;
            // Eight a turn: a grid line's 96 to 320 dots are a few turns,
            // each two rows of four stores at the same offsets.
            for (; k + 8 <= count; k += 8, at += 8 * step) {
                Pixel* const first = bits + at;
                Pixel* const second = first + 4 * step;
                first[0] = pixel;
                first[step] = pixel;
                first[2 * step] = pixel;
                first[3 * step] = pixel;
                second[0] = pixel;
                second[step] = pixel;
                second[2 * step] = pixel;
                second[3 * step] = pixel;
            }
            for (; k < count; ++k, at += step) {
                bits[at] = pixel;
            }
        } else {
            for (int k = i; k < end; ++k) {
                if (inside(xs[k], ys[k])) {
                    bits[ys[k] * stride + xs[k]] = pixel;
                }
            }
        }
        i = end;
    }
}
#endif

}  // namespace

template <typename Pixel>
void Painter<Pixel>::dots(const std::int16_t* xs, const std::int16_t* ys, int n, Pixel pixel) {
    if (!natural_ || sampled_ != nullptr) {
        for (int i = 0; i < n; ++i) {
            fill(xs[i], ys[i], xs[i] + 1, ys[i] + 1, pixel);
        }
        return;
    }
    finish();
    const int width = s_.width;
    const int height = s_.height;
    // Kept apart from s_, which a store of a byte could otherwise alter for
    // all the compiler knows, so that they are not read again for each dot.
    Pixel* const bits = s_.bits;
    const std::ptrdiff_t stride = s_.stride;
    // The grid's upright dotted lines put each dot on a row of its own, and a
    // sheet of 32-bit pixels does not fit in the core's cache: the line of
    // the dot 16 ahead is fetched while this one is written.
    // A sheet of bytes does: no prefetch.
    constexpr int ahead = sizeof(Pixel) == 1 ? 0 : 16;
#if defined(__SSE2__)
    if constexpr (ahead == 0) {
        setDotRuns(bits, stride, width, height, xs, ys, n, pixel);
        return;
    }
#endif
    if (ahead == 0 && allInside(xs, ys, n, width, height)) {
        // A map's grid lies on the sheet: no dot is checked on its own.
        for (int i = 0; i < n; ++i) {
            bits[ys[i] * stride + xs[i]] = pixel;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (ahead > 0 && i + ahead < n) {
            const int qx = xs[i + ahead];
            const int qy = ys[i + ahead];
            if (qx >= 0 && qy >= 0 && qx < width && qy < height) {
                __builtin_prefetch(bits + qy * stride + qx, 1);
            }
        }
        const int x = xs[i];
        const int y = ys[i];
        if (x >= 0 && y >= 0 && x < width && y < height) {
            bits[y * stride + x] = pixel;
        }
    }
}

template <typename Pixel>
TORVANE_STEP void Painter<Pixel>::penLine(int x0, int y0, int x1, int y1, int width, Pixel pixel) {
    const int w = width < 1 ? 1 : width;
    if (natural_ && (w == 1 || w == 3) && (x0 == x1 || y0 == y1)) {
        // Both end points included, and one unit more on every side for
        // width 3: the pixels whose centres lie within the round-ended pen.
        const int r = w / 2;
        fillDevice(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r + 1,
                   std::max(y0, y1) + r + 1, pixel);
        return;
    }
    if (wholeScale_ > 0 && (x0 == x1 || y0 == y1)) {
        axisLine(x0, y0, x1, y1, w, pixel);
        return;
    }
    capsule((x0 + 0.5) * scale_, (y0 + 0.5) * scale_, (x1 + 0.5) * scale_, (y1 + 0.5) * scale_,
            w * scale_ / 2, pixel);
}

// An upright or flat pen line at a whole scale S, the pixels capsule() finds
// worked out in whole numbers: every length doubled, the end units' centres
// lie at (2 x + 1) S, a pixel's centre at 2 p + 1 and the pen's radius is
// w S, so a pixel is the line's when a^2 + c^2 < (w S)^2, a and c its
// doubled distances from the segment along it and across it. A row holds the
// pixels within k of the segment, k the largest whole number with k^2 below
// (w S)^2 less the square of its other distance; the rows along an upright
// segment's middle are one rectangle. The walls of a Universal VTT picture
// at 100 pixels a cell took a fifth of its drawing in capsule().
template <typename Pixel>
void Painter<Pixel>::axisLine(int x0, int y0, int x1, int y1, int w, Pixel pixel) {
    const std::int64_t s = wholeScale_;
    const std::int64_t radius = w * s;
    const std::int64_t radius2 = radius * radius;
    auto doubled = [s](int v) { return (2 * std::int64_t{v} + 1) * s; };
    // The pixels p with low - k <= 2 p + 1 <= high + k on rows y0r to y1r,
    // clipped to the surface.
    auto fillSpan = [&](std::int64_t low, std::int64_t high, std::int64_t k, std::int64_t y0r,
                        std::int64_t y1r) {
        const std::int64_t first = std::max<std::int64_t>(halfUp(low - k - 1), 0);
        const std::int64_t last = std::min<std::int64_t>(halfDown(high + k - 1), s_.width - 1);
        const std::int64_t top = std::max<std::int64_t>(y0r, 0);
        const std::int64_t bottom = std::min<std::int64_t>(y1r, s_.height - 1);
        if (first <= last && top <= bottom) {
            finish();
            fillRows(static_cast<int>(first), static_cast<int>(top), static_cast<int>(last) + 1,
                     static_cast<int>(bottom) + 1, pixel);
        }
    };
    auto firstRow = [](std::int64_t low) { return halfDown(low - 1) + 1; };
    auto lastRow = [](std::int64_t high) { return halfUp(high - 1) - 1; };
    if (y0 == y1) {
        const std::int64_t from = doubled(std::min(x0, x1));
        const std::int64_t to = doubled(std::max(x0, x1));
        const std::int64_t centre = doubled(y0);
        const std::int64_t top = std::max<std::int64_t>(firstRow(centre - radius), 0);
        const std::int64_t bottom = std::min<std::int64_t>(lastRow(centre + radius), s_.height - 1);
        for (std::int64_t y = top; y <= bottom; ++y) {
            const std::int64_t c = 2 * y + 1 - centre;
            fillSpan(from, to, rootBelow(radius2 - c * c), y, y);
        }
        return;
    }
    const std::int64_t from = doubled(std::min(y0, y1));
    const std::int64_t to = doubled(std::max(y0, y1));
    const std::int64_t centre = doubled(x0);
    // The middle: the rows whose centres lie between the end units' centres.
    const std::int64_t midFirst = halfUp(from - 1);
    const std::int64_t midLast = halfDown(to - 1);
    fillSpan(centre, centre, rootBelow(radius2), midFirst, midLast);
    const std::int64_t top = std::max<std::int64_t>(firstRow(from - radius), 0);
    const std::int64_t bottom = std::min<std::int64_t>(lastRow(to + radius), s_.height - 1);
    for (std::int64_t y = top; y <= bottom; ++y) {
        if (y >= midFirst && y <= midLast) {
            y = midLast;
            continue;
        }
        const std::int64_t a = 2 * y + 1 < from ? from - (2 * y + 1) : 2 * y + 1 - to;
        fillSpan(centre, centre, rootBelow(radius2 - a * a), y, y);
    }
}

// Every pixel whose centre lies nearer than r to the segment from a to b.
// A row cuts the round-ended shape in one interval, found from the two end
// discs and the band between them, and checked at its ends against the
// distance itself so that rounding cannot add or drop a pixel.
template <typename Pixel>
void Painter<Pixel>::capsule(double ax, double ay, double bx, double by, double r, Pixel pixel) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double r2 = r * r;
    auto inside = [&](double px, double py) {
        double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double qx = px - (ax + t * dx);
        const double qy = py - (ay + t * dy);
        return qx * qx + qy * qy < r2;
    };
    const int rowFirst = std::max(static_cast<int>(std::floor(std::min(ay, by) - r)), 0);
    const int rowLast = std::min(static_cast<int>(std::ceil(std::max(ay, by) + r)), s_.height - 1);
    if (rowFirst > rowLast) {
        return;
    }
    finish();
    for (int y = rowFirst; y <= rowLast; ++y) {
        const double py = y + 0.5;
        double lo = 0;
        double hi = 0;
        bool any = false;
        auto take = [&](double l, double h) {
            if (l < h) {
                lo = any ? std::min(lo, l) : l;
                hi = any ? std::max(hi, h) : h;
                any = true;
            }
        };
        for (const auto& [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double d = py - cy;
            if (d * d < r2) {
                const double h = std::sqrt(r2 - d * d);
                take(cx - h, cx + h);
            }
        }
        if (length2 > 0) {
            // The band: 0 <= t <= 1 and a distance from the line below r,
            // each linear in x along the row.
            const double length = std::sqrt(length2);
            double l = -1e300;
            double h = 1e300;
            auto within = [&](double slope, double offset, double low, double high) {
                // low <= slope * x + offset <= high
                if (slope == 0) {
                    if (offset < low || offset > high) {
                        l = 1;
                        h = 0;
                    }
                    return;
                }
                double a = (low - offset) / slope;
                double b = (high - offset) / slope;
                if (a > b) {
                    std::swap(a, b);
                }
                l = std::max(l, a);
                h = std::min(h, b);
            };
            within(dx / length2, ((py - ay) * dy - ax * dx) / length2, 0.0, 1.0);
            within(-dy / length, ((py - ay) * dx + ax * dy) / length, -r, r);
            // A row that only touches the band's edge (a flat line's row at
            // exactly r) holds no pixel of it.
            if (l < h && inside((l + h) / 2, py)) {
                take(l, h);
            }
        }
        if (!any) {
            continue;
        }
        int first = static_cast<int>(std::ceil(lo - 0.5));
        int last = static_cast<int>(std::floor(hi - 0.5));
        for (int k = 0; k < 2 && inside(first - 0.5, py); ++k) {
            --first;
        }
        for (int k = 0; k < 2 && first <= last && !inside(first + 0.5, py); ++k) {
            ++first;
        }
        for (int k = 0; k < 2 && inside(last + 1.5, py); ++k) {
            ++last;
        }
        for (int k = 0; k < 2 && last >= first && !inside(last + 0.5, py); ++k) {
            --last;
        }
        first = std::max(first, 0);
        last = std::min(last, s_.width - 1);
        if (first <= last) {
            fillRows(first, y, last + 1, y + 1, pixel);
        }
    }
}

template <typename Pixel>
void Painter<Pixel>::text(int x, int y, std::string_view text, int fontHeight, Pixel pixel) {
    if (glyphs_ == nullptr) {
        return;
    }
    const TextStamp* stamp = glyphs_->stamp(fontHeight, scale_, text);
    if (stamp == nullptr) {
        complete_ = false;
        return;
    }
    finish();
    // The stamp stands on the pixel of the text's top-left point, rounded
    // as the corners of fills are.
    const int x0 = device(x);
    const int y0 = device(y);
    if (shared_ != nullptr && !stamp->runs.empty()) {
        // Every row the text crosses a run of its own.
        int top = stamp->runs.front().y;
        int bottom = top;
        for (const TextStamp::Run& run : stamp->runs) {
            top = std::min(top, run.y);
            bottom = std::max(bottom, run.y);
        }
        for (int py = std::max(y0 + top, 0); py <= std::min(y0 + bottom + 1, s_.height); ++py) {
            ownRow(py);
        }
    }
    if constexpr (sizeof(Pixel) == 1) {
        if (!stamp->mask.empty() && sampled_ == nullptr) {
            stampMask(*stamp, x0, y0, pixel);
            return;
        }
    }
    const Block block = blockOf(pixel);
    for (const TextStamp::Run& run : stamp->runs) {
        const int py = y0 + run.y;
        if (py < 0 || py >= s_.height) {
            continue;
        }
        const int from = std::max(x0 + run.x, 0);
        const int to = std::min(x0 + run.x + run.length, s_.width);
        if (sampled_ != nullptr) {
            if (from < to) {
                fillRows(from, py, to, py + 1, pixel);
            }
            continue;
        }
        if (from < to) {
            fillRowBytes(reinterpret_cast<unsigned char*>(s_.bits + py * s_.stride + from), 0, 1,
                         static_cast<std::size_t>(to - from) * sizeof(Pixel), block);
        }
    }
}

// The text's pixels from its mask, 16 at a time: each block of the row is
// read, the text's pixels set in it and written back. A row whose blocks
// would reach past the surface's row (or start before it) is set pixel by
// pixel.
template <typename Pixel>
void Painter<Pixel>::stampMask(const TextStamp& stamp, int x0, int y0, Pixel pixel) {
    // Only a surface of one byte a pixel takes masks.
    if constexpr (sizeof(Pixel) == 1) {
        const int left = x0 + stamp.maskLeft;
        const int top = y0 + stamp.maskTop;
        const int width = s_.width;
        const int height = s_.height;
        Pixel* const bits = s_.bits;
        const std::ptrdiff_t stride = s_.stride;
        const int pitch = stamp.maskPitch;
        const bool whole = left >= 0 && left <= width - pitch;
        const Block paint = blockOf(pixel);
#if !defined(__OPTIMIZE_SIZE__)
        if (whole && pitch == 16) {
            // One block a row (a room number): the rows on the surface
            // found once, then a block read, set and written back a row.
            const int first = std::max(0, -top);
            const int end = std::min(stamp.maskHeight, height - top);
            // Offsets rather than a pointer, which would step past the
            // surface after the last row.
            std::ptrdiff_t at = static_cast<std::ptrdiff_t>(top + first) * stride + left;
            for (int r = first; r < end; ++r, at += stride) {
                auto* row = reinterpret_cast<unsigned char*>(bits + at);
                Block old;
                Block covered;
                std::memcpy(&old, row, 16);
                std::memcpy(&covered, stamp.mask.data() + static_cast<std::ptrdiff_t>(r) * 16, 16);
                old = blend(old, covered, paint);
                std::memcpy(row, &old, 16);
            }
            return;
        }
#endif
        for (int r = 0; r < stamp.maskHeight; ++r) {
            const int py = top + r;
            if (py < 0 || py >= height) {
                continue;
            }
            const std::uint8_t* mask = stamp.mask.data() + static_cast<std::ptrdiff_t>(r) * pitch;
            auto* row = reinterpret_cast<unsigned char*>(bits + py * stride);
            if (whole) {
                for (int c = 0; c < pitch; c += 16) {
                    Block old;
                    Block covered;
                    std::memcpy(&old, row + left + c, 16);
                    std::memcpy(&covered, mask + c, 16);
                    old = blend(old, covered, paint);
                    std::memcpy(row + left + c, &old, 16);
                }
                continue;
            }
            for (int c = 0; c < stamp.maskWidth; ++c) {
                const int px = left + c;
                if (mask[c] != 0 && px >= 0 && px < width) {
                    row[px] = static_cast<unsigned char>(pixel);
                }
            }
        }
    }
}

template class Painter<std::uint8_t>;
template class Painter<std::uint32_t>;

namespace {

template <typename Pixel>
bool renderInto(const kvDraw& draw, const Surface<Pixel>& surface, const Paints<Pixel>& paints,
                const Options& options, SharedRows* shared) {
    if (surface.bits == nullptr || surface.width <= 0 || surface.height <= 0 ||
        !(options.scale > 0)) {
        return true;
    }
    Painter<Pixel> painter(surface, paints.background, options.scale, options.glyphs);
    painter.shareRows(shared);
    Player<Pixel>(painter, paints, options).play(draw);
    return painter.complete();
}

}  // namespace

template <typename Pixel>
bool render(const kvDraw& draw, const Surface<Pixel>& surface, const Paints<Pixel>& paints,
            const Options& options) {
    return renderInto(draw, surface, paints, options, nullptr);
}

template <typename Pixel>
bool renderSampled(const kvDraw& draw, SampledSheet& sheet, const Paints<Pixel>& paints,
                   const Options& options, std::span<const Commands> leftOut) {
    Painter<Pixel> painter(sheet, paints.background, options.glyphs);
    Player<Pixel>(painter, paints, options).play(draw, leftOut);
    return painter.complete();
}

template bool renderSampled<std::uint8_t>(const kvDraw&, SampledSheet&, const Paints<std::uint8_t>&,
                                          const Options&, std::span<const Commands>);
template bool render<std::uint8_t>(const kvDraw&, const Surface<std::uint8_t>&,
                                   const Paints<std::uint8_t>&, const Options&);
template bool render<std::uint32_t>(const kvDraw&, const Surface<std::uint32_t>&,
                                    const Paints<std::uint32_t>&, const Options&);

std::uint32_t argbOfSlot(const kvDraw& draw, int slot) {
    if (slot < 0 || slot >= kvDraw::maxColors) {
        return 0xFF000000u;
    }
    // red + 256 green + 65536 blue, wrapping like the 32-bit sum it stands
    // for, read in the platform's order (red in the low byte).
    const std::uint32_t value = static_cast<std::uint32_t>(draw.red[slot]) +
                                256u * static_cast<std::uint32_t>(draw.green[slot]) +
                                65536u * static_cast<std::uint32_t>(draw.blue[slot]);
    return 0xFF000000u | (value & 0xFFu) << 16 | (value & 0xFF00u) | (value >> 16 & 0xFFu);
}

Paints<std::uint32_t> argbPaints(const kvDraw& draw) {
    Paints<std::uint32_t> paints;
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        paints.bySlot[static_cast<std::size_t>(slot)] = argbOfSlot(draw, slot);
    }
    paints.outside = 0xFF000000u;
    paints.background = 0xFFFFFFFFu;
    return paints;
}

std::optional<IndexedSheet> renderIndexed(const kvDraw& draw, int width, int height,
                                          const Options& options) {
    const int colours = std::clamp(draw.colorCount, 0, kvDraw::maxColors);
    if (colours + 2 > 256 || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    IndexedSheet sheet;
    sheet.width = width;
    sheet.height = height;
    Paints<std::uint8_t> paints;
    for (int slot = 0; slot < kvDraw::maxColors; ++slot) {
        // A slot past the colours in use reads its table entry all the same.
        paints.bySlot[static_cast<std::size_t>(slot)] =
            static_cast<std::uint8_t>(slot < colours ? slot : colours + 1);
    }
    paints.background = static_cast<std::uint8_t>(colours);
    paints.outside = static_cast<std::uint8_t>(colours + 1);
    sheet.palette.resize(static_cast<std::size_t>(colours) + 2);
    for (int slot = 0; slot < colours; ++slot) {
        sheet.palette[static_cast<std::size_t>(slot)] = argbOfSlot(draw, slot) & 0xFFFFFFu;
    }
    sheet.palette[static_cast<std::size_t>(colours)] = 0xFFFFFFu;
    sheet.palette[static_cast<std::size_t>(colours) + 1] = 0;
    sheet.indices.reset(
        new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
    std::optional<SharedRows> shared;
    if (options.shareRows && options.scale != 1.0) {
        shared.emplace(height);
    }
    if (!renderInto(draw, Surface<std::uint8_t>{sheet.indices.get(), width, width, height}, paints,
                    options, shared ? &*shared : nullptr)) {
        return std::nullopt;
    }
    if (shared) {
        sheet.rowsUp = shared->rowsUp();
    }
    return sheet;
}

}  // namespace torvane::raster
