#include "platform/png_pixels.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane::platform {

namespace {

constexpr int maxPalette = 256;

// PNG colour types.
constexpr std::uint8_t colourTypeRgb = 2;
constexpr std::uint8_t colourTypePalette = 3;

// Row filter types.
constexpr std::uint8_t filterNone = 0;
constexpr std::uint8_t filterUp = 2;

// Big-endian values and chunks appended to the file.
class PngSink {
  public:
    explicit PngSink(std::string& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 8), static_cast<char>(v)};
        out_.append(bytes, 4);
    }

    // A chunk: its data length, type, data and the CRC of type and data. The
    // data is written by `fill` straight into the file.
    template <typename Fill>
    void chunk(const char (&type)[5], std::uint32_t length, Fill fill) {
        u32(length);
        const std::size_t start = out_.size();
        out_.append(type, 4);
        fill();
        if (out_.size() - start != 4 + std::size_t{length}) {
            throw std::logic_error(std::string("the PNG chunk ") + type + " has the wrong size");
        }
        const auto* bytes = reinterpret_cast<const Bytef*>(out_.data() + start);
        u32(static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(length + 4))));
    }
    // A chunk whose length is known only when `fill` has written its data.
    template <typename Fill>
    void growingChunk(const char (&type)[5], Fill fill) {
        const std::size_t lengthAt = out_.size();
        u32(0);
        const std::size_t start = out_.size();
        out_.append(type, 4);
        fill();
        const auto length = static_cast<std::uint64_t>(out_.size() - start - 4);
        if (length > 0x7FFFFFFFu) {
            throw std::runtime_error("the PNG image is too large");
        }
        for (int i = 0; i < 4; ++i) {
            out_[lengthAt + i] = static_cast<char>(length >> (24 - 8 * i));
        }
        const auto* bytes = reinterpret_cast<const Bytef*>(out_.data() + start);
        u32(static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(length + 4))));
    }

  private:
    std::string& out_;
};

// The colours of an image, in order of first appearance, and the index of
// every pixel among them, one byte a pixel; none when there are more than
// maxPalette colours. Colours are compared without their alpha byte, which
// the file leaves out.
class IndexedImage {
  public:
    // The common case, a map's few colours: two pixels a byte, 4-bit indices
    // in the high and low half, made in one pass; false when the image has
    // more than 16 colours. Two pixels of one run are compared as one 64-bit
    // word.
    bool indexFour(const PixelRows& image) {
        const int width = image.width;
        const int height = image.height;
        const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
        bits_ = 4;
        startRows(stride, height);
        std::uint64_t pair = ~std::uint64_t{0};  // no two opaque pixels
        std::uint8_t pairByte = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = image.row(y);
            std::uint8_t* to = nextRow();
            int x = 0;
            for (; x + 2 <= width; x += 2) {
                std::uint64_t two;
                std::memcpy(&two, row + x, sizeof two);
                if (two != pair) {
                    const int first = indexOf(row[x]);
                    const int second = indexOf(row[x + 1]);
                    if (first < 0 || second < 0 || first > 15 || second > 15) {
                        return false;
                    }
                    pair = two;
                    pairByte = static_cast<std::uint8_t>(first << 4 | second);
                }
                *to++ = pairByte;
            }
            if (x < width) {
                const int last = indexOf(row[x]);
                if (last < 0 || last > 15) {
                    return false;
                }
                *to = static_cast<std::uint8_t>(last << 4);
            }
        }
        return true;
    }

    bool index(const PixelRows& image) {
        const int width = image.width;
        const int height = image.height;
        bits_ = 8;
        startRows(static_cast<std::size_t>(width), height);
        // A colour no pixel has once its alpha byte is masked off.
        std::uint32_t previous = 0xFFFFFFFFu;
        std::uint8_t previousIndex = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = image.row(y);
            std::uint8_t* to = nextRow();
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = row[x] & 0x00FFFFFFu;
                if (colour != previous) {
                    const Slot& slot = slots_[slotOf(colour)];
                    int found = slot.index;
                    if (slot.colour != colour || found < 0) {
                        found = add(colour);
                        if (found < 0) {
                            // Stored as RGB: the indices go at once.
                            std::vector<std::uint8_t>().swap(indices_);
                            return false;
                        }
                    }
                    previous = colour;
                    previousIndex = static_cast<std::uint8_t>(found);
                }
                *to++ = previousIndex;
            }
        }
        return true;
    }

    // The indices of an image already indexed, renumbered by first
    // appearance of their colours, two indices of one colour made one.
    void indexIndices(const IndexRows& image) {
        const int width = image.width;
        const int height = image.height;
        bits_ = 8;
        stride_ = static_cast<std::size_t>(width);
        indices_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::array<int, 256> renumbered;
        renumbered.fill(-1);
        std::uint8_t* to = indices_.data();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = image.row(y);
            for (int x = 0; x < width; ++x) {
                int& found = renumbered[row[x]];
                if (found < 0) {
                    if (row[x] >= image.paletteSize) {
                        throw std::invalid_argument("a PNG image's index lies outside its palette");
                    }
                    // At most 256 indices, so never more colours than fit.
                    found = add(image.palette[row[x]] & 0x00FFFFFFu);
                }
                *to++ = static_cast<std::uint8_t>(found);
            }
        }
    }

    int size() const { return count_; }
    std::uint32_t colour(int i) const { return colours_[static_cast<std::size_t>(i)]; }
    // Row y: indices of `bits()` bits, packed as PNG stores them.
    const std::uint8_t* row(int y) const {
        return indices_.data() + static_cast<std::size_t>(y) * stride_;
    }
    int bits() const { return bits_; }

  private:
    // Room for `height` rows of `stride` bytes, taken up row by row as they
    // are indexed (nextRow): an image found to have too many colours after a
    // few rows has touched the memory of those rows alone (at scale 20 the
    // whole 136 MB of an 8-bit attempt, another 68 MB of a 4-bit one, went
    // on each picture with antialiased texts). The rows of an attempt that
    // failed are given back first.
    void startRows(std::size_t stride, int height) {
        std::vector<std::uint8_t>().swap(indices_);
        indices_.reserve(stride * static_cast<std::size_t>(height));
        stride_ = stride;
    }
    std::uint8_t* nextRow() {
        indices_.resize(indices_.size() + stride_);
        return indices_.data() + indices_.size() - stride_;
    }

    int indexOf(std::uint32_t pixel) {
        const std::uint32_t colour = pixel & 0x00FFFFFFu;
        const Slot& slot = slots_[slotOf(colour)];
        return slot.colour == colour && slot.index >= 0 ? slot.index : add(colour);
    }

  private:
    // A map runs in long spans of one colour; at each change of colour one
    // slot of a small hash table answers, without a search.
    struct Slot {
        std::uint32_t colour = 0;
        int index = -1;  // -1: empty
    };
    static constexpr int slotBits = 10;
    static std::size_t slotOf(std::uint32_t colour) {
        return (colour * 0x9E3779B1u) >> (32 - slotBits);
    }

    // The colour's index, added to the palette if it is new (a colour that
    // lost its slot to another is found in the palette); -1 when full.
    int add(std::uint32_t colour) {
        int found = 0;
        while (found < count_ && colours_[static_cast<std::size_t>(found)] != colour) {
            ++found;
        }
        if (found == count_) {
            if (count_ == maxPalette) {
                return -1;
            }
            colours_[static_cast<std::size_t>(count_++)] = colour;
        }
        slots_[slotOf(colour)] = Slot{colour, found};
        return found;
    }

    std::array<Slot, std::size_t{1} << slotBits> slots_{};
    std::array<std::uint32_t, maxPalette> colours_{};
    int count_ = 0;
    int bits_ = 8;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> indices_;
};

// The fewest bits a pixel that index `colours` colours: 1, 2, 4 or 8.
int bitsFor(int colours) {
    if (colours <= 2) {
        return 1;
    }
    if (colours <= 4) {
        return 2;
    }
    return colours <= 16 ? 4 : 8;
}

// Index `x` of a row of packed `fromBits` indices.
unsigned indexAt(const std::uint8_t* row, int fromBits, int x) {
    if (fromBits == 8) {
        return row[x];
    }
    const int perByte = 8 / fromBits;
    const int shift = 8 - fromBits * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1u << fromBits) - 1u);
}

// A row of `fromBits` indices packed again at `bits` to a pixel, the
// leftmost pixel in the high bits; the last byte is filled up with index 0.
void packRow(const std::uint8_t* from, int fromBits, int width, int bits, std::uint8_t* to) {
    const int perByte = 8 / bits;
    for (int x = 0; x < width; x += perByte) {
        unsigned byte = 0;
        for (int k = 0; k < perByte; ++k) {
            byte = (byte << bits) | (x + k < width ? indexAt(from, fromBits, x + k) : 0u);
        }
        *to++ = static_cast<std::uint8_t>(byte);
    }
}

// Row y as PNG stores it unfiltered: palette indices `bits` to a pixel, or
// (without a palette) red, green and blue bytes.
void rowBytes(const PixelRows& image, int width, int y, const IndexedImage* indexed, int bits,
              std::uint8_t* to) {
    if (indexed == nullptr) {
        const auto* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            *to++ = static_cast<std::uint8_t>(row[x] >> 16);
            *to++ = static_cast<std::uint8_t>(row[x] >> 8);
            *to++ = static_cast<std::uint8_t>(row[x]);
        }
        return;
    }
    const std::uint8_t* from = indexed->row(y);
    if (bits == indexed->bits()) {
        std::memcpy(to, from, (static_cast<std::size_t>(width) * bits + 7) / 8);
    } else {
        packRow(from, indexed->bits(), width, bits, to);
    }
}

// Compresses the rows into the zlib stream of the IDAT chunk, appended to
// `out`. A row equal to the one above is stored filtered "up", as zeros,
// which compress to almost nothing: a sheet played at a larger scale repeats
// each row (map 777 at scale 3.5: 51 KB, against 61 KB without). Every other
// row is stored unfiltered: measured on maps (BM_EncodePng), the other
// filters make the stream no smaller or take longer (Sub: 9.9 KB against
// 9.4 KB at level 3, Up: a third slower). Level 3 is the smallest of zlib's
// fast levels 1 to 3, which all take the same time here (about 2.8 ms a map
// on a busy machine, 9.4 KB against 16 KB at level 1); level 6 takes twice as
// long for 7.6 KB, level 9 nine times as long for 5.7 KB.
void appendImageData(const PixelRows& image, int width, int height, const IndexedImage* indexed,
                     int bits, std::size_t stride, std::string& out) {
    constexpr int level = 3;
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("the PNG compressor could not be started");
    }
    // Each row: its filter type, then its bytes.
    std::vector<std::uint8_t> row(stride + 1);
    std::vector<std::uint8_t> above(stride + 1);
    std::vector<std::uint8_t> zeros(stride + 1, 0);
    row[0] = filterNone;
    zeros[0] = filterUp;
    int result = Z_OK;
    for (int y = 0; y < height && result == Z_OK; ++y) {
        rowBytes(image, width, y, indexed, bits, row.data() + 1);
        const bool same = y > 0 && std::memcmp(row.data(), above.data(), row.size()) == 0;
        stream.next_in = same ? zeros.data() : row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            // Room for what this row may add.
            const std::size_t used = out.size();
            out.resize(used + static_cast<std::size_t>(deflateBound(&stream, stream.avail_in)) +
                       64);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            stream.avail_out = static_cast<uInt>(out.size() - used);
            result = deflate(&stream, flush);
            out.resize(out.size() - static_cast<std::size_t>(stream.avail_out));
        } while (result == Z_OK && (stream.avail_in > 0 || flush == Z_FINISH));
        std::swap(row, above);
        row[0] = filterNone;
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("the PNG image could not be compressed");
    }
}

// ---- Row copies: the rows as copies of the row above and runs of one byte.

// The runs of one palette index along each row that does not repeat the row
// above, taken in one pass over the image, with the palette of the colours
// in order of first appearance (as IndexedImage numbers them). A map drawn
// at a large scale repeats most rows and runs each colour over many pixels,
// so the runs are few and each row is looked at once.
class RowRuns {
  public:
    struct Run {
        std::int32_t end;  // one past the run's last pixel
        std::uint8_t index;
    };

    // From indices into a palette; throws std::invalid_argument for an
    // index outside it.
    void take(const IndexRows& image) {
        start(image.width, image.height);
        std::array<int, 256> renumbered;
        renumbered.fill(-1);
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* row = image.row(y);
            if (y > 0 &&
                (image.repeatsAbove(y) ||
                 std::memcmp(row, image.row(y - 1), static_cast<std::size_t>(width_)) == 0)) {
                repeats_[static_cast<std::size_t>(y)] = true;
                endRow(y);
                continue;
            }
            for (int x = 0; x < width_;) {
                const std::uint8_t value = row[x];
                const int end = byteRunEnd(row, x, width_);
                int& found = renumbered[value];
                if (found < 0) {
                    if (value >= image.paletteSize) {
                        throw std::invalid_argument("a PNG image's index lies outside its palette");
                    }
                    found = add(image.palette[value] & 0x00FFFFFFu);
                }
                push(end, found);
                x = end;
            }
            endRow(y);
        }
    }

    // From 32-bit pixels; false when they have more than maxPalette colours.
    bool take(const PixelRows& image) {
        start(image.width, image.height);
        for (int y = 0; y < image.height; ++y) {
            const std::uint32_t* row = image.row(y);
            if (y > 0 && sameColours(row, image.row(y - 1), width_)) {
                repeats_[static_cast<std::size_t>(y)] = true;
                endRow(y);
                continue;
            }
            for (int x = 0; x < width_;) {
                const std::uint32_t colour = row[x] & 0x00FFFFFFu;
                const int end = pixelRunEnd(row, x, width_);
                const int found = indexOf(colour);
                if (found < 0) {
                    return false;
                }
                push(end, found);
                x = end;
            }
            endRow(y);
        }
        return true;
    }

    int width() const { return width_; }
    int height() const { return static_cast<int>(repeats_.size()); }
    int size() const { return count_; }
    std::uint32_t colour(int i) const { return colours_[static_cast<std::size_t>(i)]; }
    bool repeats(int y) const { return repeats_[static_cast<std::size_t>(y)]; }
    // The runs of a row that does not repeat the one above.
    const Run* runsBegin(int y) const {
        return runs_.data() + firstRun_[static_cast<std::size_t>(y)];
    }
    const Run* runsEnd(int y) const {
        return runs_.data() + firstRun_[static_cast<std::size_t>(y) + 1];
    }

  private:
    void start(int width, int height) {
        width_ = width;
        repeats_.assign(static_cast<std::size_t>(height), false);
        firstRun_.assign(static_cast<std::size_t>(height) + 1, 0);
        runs_.clear();
    }
    void push(int end, int index) { runs_.push_back(Run{end, static_cast<std::uint8_t>(index)}); }
    // Row y's runs end where the next row's begin; a repeated row has none.
    void endRow(int y) {
        firstRun_[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(runs_.size());
    }

    // One past the last of the bytes equal to row[x] from x on, eight at a
    // time.
    static int byteRunEnd(const std::uint8_t* row, int x, int width) {
        const std::uint8_t value = row[x];
        int end = x + 1;
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint64_t pattern = 0x0101010101010101ull * value;
            while (end + 8 <= width) {
                std::uint64_t word;
                std::memcpy(&word, row + end, sizeof word);
                if (const std::uint64_t differ = word ^ pattern; differ != 0) {
                    return end + std::countr_zero(differ) / 8;
                }
                end += 8;
            }
        }
        while (end < width && row[end] == value) {
            ++end;
        }
        return end;
    }

    // One past the last of the pixels of row[x]'s colour from x on, two at a
    // time.
    static int pixelRunEnd(const std::uint32_t* row, int x, int width) {
        const std::uint32_t colour = row[x] & 0x00FFFFFFu;
        constexpr std::uint64_t mask = 0x00FFFFFF00FFFFFFull;
        const std::uint64_t pattern = (std::uint64_t{colour} << 32 | colour);
        int end = x + 1;
        while (end + 2 <= width) {
            std::uint64_t two;
            std::memcpy(&two, row + end, sizeof two);
            if (((two ^ pattern) & mask) != 0) {
                break;
            }
            end += 2;
        }
        while (end < width && (row[end] & 0x00FFFFFFu) == colour) {
            ++end;
        }
        return end;
    }

    static bool sameColours(const std::uint32_t* a, const std::uint32_t* b, int width) {
        if (std::memcmp(a, b, static_cast<std::size_t>(width) * sizeof *a) == 0) {
            return true;
        }
        for (int x = 0; x < width; ++x) {
            if (((a[x] ^ b[x]) & 0x00FFFFFFu) != 0) {
                return false;
            }
        }
        return true;
    }

    int indexOf(std::uint32_t colour) {
        for (int i = 0; i < count_; ++i) {
            if (colours_[static_cast<std::size_t>(i)] == colour) {
                return i;
            }
        }
        return add(colour);
    }
    int add(std::uint32_t colour) {
        for (int i = 0; i < count_; ++i) {
            if (colours_[static_cast<std::size_t>(i)] == colour) {
                return i;
            }
        }
        if (count_ == maxPalette) {
            return -1;
        }
        colours_[static_cast<std::size_t>(count_)] = colour;
        return count_++;
    }

    int width_ = 0;
    std::vector<bool> repeats_;
    std::vector<std::uint32_t> firstRun_;
    std::vector<Run> runs_;
    std::array<std::uint32_t, maxPalette> colours_{};
    int count_ = 0;
};

// A stretch of one byte value in a row as the stream holds it: its filter
// byte first, then its packed indices. A row is the list of its stretches,
// each as long as it goes (two neighbours never hold one value), so that
// the row is compressed a stretch at a time instead of a byte at a time.
struct ByteRun {
    std::uint32_t end;  // one past the stretch's last byte in the row
    std::uint32_t value;
};

// A row's stretches as they are found, left to right, in storage kept from
// row to row.
class Stretches {
  public:
    // Starts a row of `length` bytes (at most a stretch a byte).
    void start(std::size_t length) {
        if (store_.size() < length) {
            store_.resize(length);
        }
        to_ = store_.data();
        end_ = 0;
    }
    // The next `count` bytes, of `value`.
    void push(std::uint32_t count, std::uint32_t value) {
        end_ += count;
        if (to_ != store_.data() && to_[-1].value == value) {
            to_[-1].end = end_;
        } else {
            *to_++ = ByteRun{end_, value};
        }
    }
    std::span<const ByteRun> runs() const {
        return {store_.data(), static_cast<std::size_t>(to_ - store_.data())};
    }

  private:
    std::vector<ByteRun> store_;
    ByteRun* to_ = nullptr;
    std::uint32_t end_ = 0;
};

// The stretches of the row whose runs start at `first`, `width` pixels packed
// `bits` to a pixel (the leftmost in the high bits, the bits past the last
// pixel 0), after its filter byte, 0: a row of `length` bytes.
std::span<const ByteRun> byteRuns(const RowRuns::Run* first, int width, int bits,
                                  std::size_t length, Stretches& out) {
    out.start(length);
    out.push(1, filterNone);
    const int perByte = 8 / bits;
    // Pixels to bytes by a shift, not a division, and the index repeated
    // over a byte (0x11 times the index at 4 bits).
    const int perByteShift = std::countr_zero(static_cast<unsigned>(perByte));
    const unsigned spread = bits == 8 ? 1u : bits == 4 ? 0x11u : bits == 2 ? 0x55u : 0xFFu;
    const RowRuns::Run* run = first;
    // x is the first pixel of a byte throughout.
    for (int x = 0; x < width;) {
        while (run->end <= x) {
            ++run;
        }
        const int whole = (std::min(run->end, width) - x) >> perByteShift;
        if (whole > 0) {
            out.push(static_cast<std::uint32_t>(whole), run->index * spread);
            x += whole * perByte;
            continue;
        }
        // A byte that holds the pixels of more than one run, or the last
        // pixels and the bits past them.
        unsigned byte = 0;
        const RowRuns::Run* in = run;
        for (int k = 0; k < perByte; ++k) {
            unsigned index = 0;
            if (x + k < width) {
                while (in->end <= x + k) {
                    ++in;
                }
                index = in->index;
            }
            byte = byte << bits | index;
        }
        out.push(1, byte);
        x += perByte;
    }
    return out.runs();
}

// Deflate's length codes 257 to 285 and distance codes 0 to 29: the least
// value each stands for and the extra bits that follow it.
constexpr std::array<std::uint16_t, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int minMatch = 3;
constexpr int maxMatch = 258;
constexpr int maxDistance = 32768;
constexpr int literalCodes = 286;  // literals, end of block, lengths
constexpr int endOfBlock = 256;
constexpr int distanceCodes = 30;

// The length code (0 for 257) of each length 0 to maxMatch (below minMatch:
// none, 0).
constexpr std::array<std::uint8_t, maxMatch + 1> lengthCodes = [] {
    std::array<std::uint8_t, maxMatch + 1> codes{};
    int code = 0;
    for (int length = minMatch; length <= maxMatch; ++length) {
        while (code + 1 < 29 && lengthBase[static_cast<std::size_t>(code) + 1] <= length) {
            ++code;
        }
        codes[static_cast<std::size_t>(length)] = static_cast<std::uint8_t>(code);
    }
    return codes;
}();
int lengthCode(int length) {
    return lengthCodes[static_cast<std::size_t>(length)];
}
int distanceCode(int distance) {
    // 1 + the place of the highest bit of distance - 1, halves told apart
    // by the bit below it: 1, 2, 3, 4 are codes 0 to 3.
    if (distance <= 4) {
        return distance - 1;
    }
    const unsigned d = static_cast<unsigned>(distance - 1);
    const int high = std::bit_width(d) - 1;
    return 2 * high + static_cast<int>(d >> (high - 1) & 1u);
}

// A literal byte (distance 0) or a copy of `length` bytes from `distance`
// back.
struct Token {
    std::uint16_t length;
    std::uint16_t distance;
};

// Bits appended to a string, the first bit in the lowest place, as deflate
// packs them.
class BitSink {
  public:
    explicit BitSink(std::string& out) : out_(out) {}
    // `count` bits, at most 32, four bytes written at a time into room made
    // ahead at the string's end (an append of four bytes was a call each).
    void put(std::uint32_t value, int count) {
        bits_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            if (out_.size() - used_ < 4 || !writing_) {
                makeRoom();
            }
            char* to = out_.data() + used_;
            to[0] = static_cast<char>(bits_);
            to[1] = static_cast<char>(bits_ >> 8);
            to[2] = static_cast<char>(bits_ >> 16);
            to[3] = static_cast<char>(bits_ >> 24);
            used_ += 4;
            bits_ >>= 32;
            filled_ -= 32;
        }
    }
    // The bits so far, up to the next whole byte with zero bits; the string
    // ends with them.
    void align() {
        if (writing_) {
            out_.resize(used_);
            writing_ = false;
        }
        for (; filled_ > 0; filled_ -= 8) {
            out_.push_back(static_cast<char>(bits_ & 0xFFu));
            bits_ >>= 8;
        }
        filled_ = 0;
        bits_ = 0;
    }

  private:
    // The bytes written so far end at used_; the string's size past them
    // is room (nothing else appends to it until align()).
    void makeRoom() {
        if (!writing_) {
            used_ = out_.size();
            writing_ = true;
        }
        out_.resize(used_ + std::max<std::size_t>(used_, 4096));
    }

    std::string& out_;
    std::size_t used_ = 0;
    bool writing_ = false;
    std::uint64_t bits_ = 0;
    int filled_ = 0;
};

// A Huffman code: each symbol's length in bits (0: no code) and its code,
// bit-reversed for the sink.
struct HuffmanCode {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> codes;
};

// The code of lengths at most maxBits that makes the symbols of `counts`
// shortest, complete (the Kraft sum is one: zlib's inflate takes no other),
// with at least two symbols coded. Huffman's tree, its leaves below maxBits
// moved up as Moffat and miniz do.
HuffmanCode huffmanCode(const std::vector<std::uint32_t>& counts, int maxBits) {
    const int n = static_cast<int>(counts.size());
    std::vector<int> used;
    for (int s = 0; s < n; ++s) {
        if (counts[static_cast<std::size_t>(s)] > 0) {
            used.push_back(s);
        }
    }
    for (int s = 0; used.size() < 2 && s < n; ++s) {
        if (counts[static_cast<std::size_t>(s)] == 0) {
            used.push_back(s);
        }
    }
    // Leaves by rising count; the tree's inner nodes come in rising weight,
    // so two queues give the two lightest nodes at each step.
    std::sort(used.begin(), used.end(), [&](int a, int b) {
        const auto ca = counts[static_cast<std::size_t>(a)];
        const auto cb = counts[static_cast<std::size_t>(b)];
        return ca != cb ? ca < cb : a < b;
    });
    const std::size_t leaves = used.size();
    std::vector<std::uint64_t> weight(2 * leaves);
    std::vector<std::size_t> parent(2 * leaves, 0);
    for (std::size_t i = 0; i < leaves; ++i) {
        weight[i] = std::max<std::uint64_t>(counts[static_cast<std::size_t>(used[i])], 1);
    }
    std::size_t nextLeaf = 0;
    std::size_t nextInner = leaves;
    std::size_t made = leaves;
    auto lightest = [&] {
        if (nextLeaf < leaves && (nextInner >= made || weight[nextLeaf] <= weight[nextInner])) {
            return nextLeaf++;
        }
        return nextInner++;
    };
    while (made < 2 * leaves - 1) {
        const std::size_t a = lightest();
        const std::size_t b = lightest();
        weight[made] = weight[a] + weight[b];
        parent[a] = made;
        parent[b] = made;
        ++made;
    }
    // Depths from the root (the last node made) down.
    std::vector<int> depth(2 * leaves - 1, 0);
    for (std::size_t i = 2 * leaves - 1; i-- > 0;) {
        if (i != 2 * leaves - 2) {
            depth[i] = depth[parent[i]] + 1;
        }
    }
    std::vector<int> perLength(static_cast<std::size_t>(std::max<std::size_t>(leaves, 1) + 1) +
                                   static_cast<std::size_t>(maxBits),
                               0);
    for (std::size_t i = 0; i < leaves; ++i) {
        ++perLength[static_cast<std::size_t>(depth[i])];
    }
    for (std::size_t len = static_cast<std::size_t>(maxBits) + 1; len < perLength.size(); ++len) {
        perLength[static_cast<std::size_t>(maxBits)] += perLength[len];
        perLength[len] = 0;
    }
    std::uint64_t total = 0;
    for (int len = 1; len <= maxBits; ++len) {
        total += static_cast<std::uint64_t>(perLength[static_cast<std::size_t>(len)])
                 << (maxBits - len);
    }
    while (total != (std::uint64_t{1} << maxBits)) {
        --perLength[static_cast<std::size_t>(maxBits)];
        for (int len = maxBits - 1; len > 0; --len) {
            if (perLength[static_cast<std::size_t>(len)] > 0) {
                --perLength[static_cast<std::size_t>(len)];
                perLength[static_cast<std::size_t>(len) + 1] += 2;
                break;
            }
        }
        --total;
    }
    HuffmanCode code;
    code.lengths.assign(static_cast<std::size_t>(n), 0);
    code.codes.assign(static_cast<std::size_t>(n), 0);
    // The shortest codes to the most frequent symbols.
    std::size_t next = leaves;
    for (int len = 1; len <= maxBits; ++len) {
        for (int k = 0; k < perLength[static_cast<std::size_t>(len)]; ++k) {
            code.lengths[static_cast<std::size_t>(used[--next])] = static_cast<std::uint8_t>(len);
        }
    }
    // Canonical codes, as deflate numbers them.
    std::vector<std::uint32_t> nextCode(static_cast<std::size_t>(maxBits) + 2, 0);
    std::vector<std::uint32_t> ofLength(static_cast<std::size_t>(maxBits) + 1, 0);
    for (const std::uint8_t len : code.lengths) {
        if (len > 0) {
            ++ofLength[len];
        }
    }
    for (int len = 1; len <= maxBits; ++len) {
        nextCode[static_cast<std::size_t>(len) + 1] =
            (nextCode[static_cast<std::size_t>(len)] + ofLength[static_cast<std::size_t>(len)])
            << 1;
    }
    for (int s = 0; s < n; ++s) {
        const int len = code.lengths[static_cast<std::size_t>(s)];
        if (len == 0) {
            continue;
        }
        std::uint32_t value = nextCode[static_cast<std::size_t>(len)]++;
        std::uint32_t reversed = 0;
        for (int b = 0; b < len; ++b) {
            reversed = reversed << 1 | (value & 1u);
            value >>= 1;
        }
        code.codes[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(reversed);
    }
    return code;
}

// One deflate block of the tokens with Huffman codes made for them.
void writeBlock(BitSink& sink, const std::vector<Token>& tokens, bool last) {
    std::vector<std::uint32_t> literalCounts(literalCodes, 0);
    // One past the distances: the literals' count, so that no token takes a
    // branch (literals and copies follow each other without a pattern).
    std::vector<std::uint32_t> distanceCounts(distanceCodes + 1, 0);
    for (const Token& t : tokens) {
        const bool literal = t.distance == 0;
        ++literalCounts[literal ? t.length : static_cast<std::size_t>(257 + lengthCode(t.length))];
        ++distanceCounts[literal ? static_cast<std::size_t>(distanceCodes)
                                 : static_cast<std::size_t>(distanceCode(t.distance))];
    }
    distanceCounts.pop_back();
    literalCounts[endOfBlock] = 1;
    const HuffmanCode literals = huffmanCode(literalCounts, 15);
    const HuffmanCode distances = huffmanCode(distanceCounts, 15);
    int literalsSent = literalCodes;
    while (literalsSent > 257 &&
           literals.lengths[static_cast<std::size_t>(literalsSent) - 1] == 0) {
        --literalsSent;
    }
    int distancesSent = distanceCodes;
    while (distancesSent > 1 &&
           distances.lengths[static_cast<std::size_t>(distancesSent) - 1] == 0) {
        --distancesSent;
    }
    // Both codes' lengths in one sequence, runs of a length shortened with
    // the repeat symbols 16 (the length before, 3 to 6 times), 17 (zeros, 3
    // to 10) and 18 (zeros, 11 to 138).
    std::vector<std::uint8_t> lengths(literals.lengths.begin(),
                                      literals.lengths.begin() + literalsSent);
    lengths.insert(lengths.end(), distances.lengths.begin(),
                   distances.lengths.begin() + distancesSent);
    struct LengthSymbol {
        std::uint8_t symbol;
        std::uint8_t extra;
    };
    std::vector<LengthSymbol> symbols;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t value = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value) {
            ++run;
        }
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const std::size_t take = std::min<std::size_t>(run, 138);
                symbols.push_back({18, static_cast<std::uint8_t>(take - 11)});
                run -= take;
            }
            if (run >= 3) {
                symbols.push_back({17, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            symbols.push_back({value, 0});
            --run;
            while (run >= 3) {
                const std::size_t take = std::min<std::size_t>(run, 6);
                symbols.push_back({16, static_cast<std::uint8_t>(take - 3)});
                run -= take;
            }
        }
        for (; run > 0; --run) {
            symbols.push_back({value, 0});
        }
    }
    std::vector<std::uint32_t> symbolCounts(19, 0);
    for (const LengthSymbol& s : symbols) {
        ++symbolCounts[s.symbol];
    }
    const HuffmanCode lengthCodes = huffmanCode(symbolCounts, 7);
    constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
    int orderSent = 19;
    while (orderSent > 4 &&
           lengthCodes.lengths[order[static_cast<std::size_t>(orderSent) - 1]] == 0) {
        --orderSent;
    }
    sink.put(last ? 1 : 0, 1);
    sink.put(2, 2);  // dynamic Huffman codes
    sink.put(static_cast<std::uint32_t>(literalsSent - 257), 5);
    sink.put(static_cast<std::uint32_t>(distancesSent - 1), 5);
    sink.put(static_cast<std::uint32_t>(orderSent - 4), 4);
    for (int i = 0; i < orderSent; ++i) {
        sink.put(lengthCodes.lengths[order[static_cast<std::size_t>(i)]], 3);
    }
    constexpr std::array<std::uint8_t, 3> repeatBits = {2, 3, 7};
    for (const LengthSymbol& s : symbols) {
        sink.put(lengthCodes.codes[s.symbol], lengthCodes.lengths[s.symbol]);
        if (s.symbol >= 16) {
            sink.put(s.extra, repeatBits[static_cast<std::size_t>(s.symbol - 16)]);
        }
    }
    // Each length's code with its extra bits (at most 20 bits), worked out
    // once for the block; and the last distance's (at most 28 bits), since
    // a map's copies are nearly all from one row up or one byte back.
    std::array<std::uint32_t, maxMatch + 1> lengthBits{};
    std::array<std::uint8_t, maxMatch + 1> lengthCount{};
    for (int length = minMatch; length <= maxMatch; ++length) {
        const auto lc = static_cast<std::size_t>(lengthCode(length));
        const int codeBits = literals.lengths[257 + lc];
        lengthBits[static_cast<std::size_t>(length)] =
            literals.codes[257 + lc] | static_cast<std::uint32_t>(length - lengthBase[lc])
                                           << codeBits;
        lengthCount[static_cast<std::size_t>(length)] =
            static_cast<std::uint8_t>(codeBits + lengthExtra[lc]);
    }
    int lastDistance = 0;
    std::uint32_t distanceBitsOf = 0;
    int distanceCountOf = 0;
    for (const Token& t : tokens) {
        if (t.distance == 0) {
            sink.put(literals.codes[t.length], literals.lengths[t.length]);
            continue;
        }
        sink.put(lengthBits[t.length], lengthCount[t.length]);
        if (t.distance != lastDistance) {
            lastDistance = t.distance;
            const auto dc = static_cast<std::size_t>(distanceCode(t.distance));
            const int codeBits = distances.lengths[dc];
            distanceBitsOf = distances.codes[dc] |
                             static_cast<std::uint32_t>(t.distance - distanceBase[dc]) << codeBits;
            distanceCountOf = codeBits + distanceExtra[dc];
        }
        sink.put(distanceBitsOf, distanceCountOf);
    }
    sink.put(literals.codes[endOfBlock], literals.lengths[endOfBlock]);
}

// Adler-32 of the stream, as zlib's check of it: a the sum of its bytes
// plus 1, b the sum of a after each byte, both modulo 65521. A row adds to
// them what its stretches add, worked out a stretch at a time, and a row
// equal to the one before adds what that row added.
class Adler {
  public:
    // The row's sum s and its sum of sums from zero w (what it adds to b
    // beyond its length times a): a byte v at j of a row of n adds v to s
    // and (n - j) v to w, so v over the bytes from p to q (excluded) adds
    // v (q - p) (2 n + 1 - p - q) / 2 to w, each stretch on its own. Rows
    // of up to 2^24 bytes are summed in 64 bits without a remainder (2 w
    // stays below 255 * 2^48), longer ones modulo 65521 at each stretch.
    void row(std::span<const ByteRun> runs) {
        const std::uint64_t n = runs.back().end;
        std::uint64_t s = 0;
        std::uint64_t w = 0;
        std::uint64_t start = 0;
        if (n <= (std::uint64_t{1} << 24)) {
            for (const ByteRun& run : runs) {
                const std::uint64_t count = run.end - start;
                s += count * run.value;
                w += count * run.value * (2 * n + 1 - start - run.end);
                start = run.end;
            }
            w /= 2;
        } else {
            for (const ByteRun& run : runs) {
                const std::uint64_t count = run.end - start;
                // The product halved before its remainder: count and the
                // other factor are never both odd.
                const std::uint64_t other = 2 * n + 1 - start - run.end;
                const std::uint64_t half = count % 2 == 0 ? count / 2 % modulus * (other % modulus)
                                                          : count % modulus * (other / 2 % modulus);
                s = (s + count % modulus * run.value) % modulus;
                w = (w + half % modulus * run.value) % modulus;
                start = run.end;
            }
        }
        rowSum_ = s % modulus;
        rowSums_ = w % modulus;
        rowLength_ = n % modulus;
        repeat();
    }
    // The row before once more.
    void repeat() {
        b_ = (b_ + rowLength_ * a_ + rowSums_) % modulus;
        a_ = (a_ + rowSum_) % modulus;
    }
    std::uint32_t value() const { return static_cast<std::uint32_t>(b_ << 16 | a_); }

  private:
    static constexpr std::uint64_t modulus = 65521;
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
    std::uint64_t rowSum_ = 0;
    std::uint64_t rowSums_ = 0;
    std::uint64_t rowLength_ = 0;
};

// The zlib stream of the rows (each its filter byte, 0, then its packed
// indices), appended to `out`: every row's bytes as copies of the row above
// (`rowLength` back), runs of the byte before (one back) and literals. At
// each byte the longer of the run and the copy is taken, the run when they
// are as long, a literal when neither reaches minMatch; both are found a
// stretch at a time.
class RowCopier {
  public:
    RowCopier(std::string& out, std::size_t rowLength)
        : out_(out), sink_(out), rowLength_(static_cast<int>(rowLength)) {
        // A row further back than a deflate copy reaches is never copied.
        copiesRows_ = rowLength_ <= maxDistance;
        out_.push_back(static_cast<char>(0x78));  // deflate, a 32 KB window
        out_.push_back(static_cast<char>(0x01));  // no dictionary; check bits
        tokens_.reserve(blockTokens + 2 * maxMatch);
    }

    // A row equal to the one before, whose stretches are `runs`.
    void repeatRow(std::span<const ByteRun> runs) {
        if (!copiesRows_) {
            row(runs, nullptr);
            return;
        }
        copy(rowLength_, rowLength_);
        adler_.repeat();
    }

    // A row of rowLength bytes as its stretches; `above` the row before it,
    // or null for the first row.
    void row(std::span<const ByteRun> runs, const std::span<const ByteRun>* above) {
        const int n = rowLength_;
        // The stretches that hold byte i, here and in the row above, and
        // where this row's begins.
        const ByteRun* here = runs.data();
        const ByteRun* over = copiesRows_ && above != nullptr ? above->data() : nullptr;
        int hereStart = 0;
        for (int i = 0; i < n;) {
            // A run of the byte before: the rest of this stretch inside it;
            // none at its start (the stretch before holds another value)
            // but at the row's start when the last row ended in its value.
            const int run = i > hereStart || (i == 0 && last_ == static_cast<int>(here->value))
                                ? static_cast<int>(here->end) - i
                                : 0;
            Common common{0, here, over};
            if (over != nullptr) {
                common = commonLength(here, over, i, n);
            }
            if (run >= minMatch && run >= common.length) {
                copy(run, 1);
                i += run;
                hereStart = i;
                ++here;
                if (over != nullptr) {
                    over = common.b;
                    while (over != above->data() + above->size() &&
                           static_cast<int>(over->end) <= i) {
                        ++over;
                    }
                }
            } else if (common.length >= minMatch) {
                copy(common.length, rowLength_);
                i += common.length;
                if (common.a != here) {
                    here = common.a;
                    hereStart = static_cast<int>(here[-1].end);
                }
                over = common.b;
            } else {
                tokens_.push_back(Token{static_cast<std::uint16_t>(here->value), 0});
                ++i;
                if (static_cast<int>(here->end) == i) {
                    hereStart = i;
                    ++here;
                }
                if (over != nullptr && static_cast<int>(over->end) == i) {
                    ++over;
                }
            }
        }
        last_ = static_cast<int>(runs.back().value);
        adler_.row(runs);
        flushFullBlock();
    }

    void finish() {
        writeBlock(sink_, tokens_, true);
        sink_.align();
        const std::uint32_t adler = adler_.value();
        for (int shift = 24; shift >= 0; shift -= 8) {
            out_.push_back(static_cast<char>(adler >> shift & 0xFFu));
        }
    }

  private:
    static constexpr std::size_t blockTokens = std::size_t{1} << 16;

    // How many bytes from i on two rows have in common, up to the row's end
    // n, and the stretches that hold the first byte after them (past the
    // rows' ends when they reach it): a and b are their stretches that hold
    // byte i.
    struct Common {
        int length;
        const ByteRun* a;
        const ByteRun* b;
    };
    static Common commonLength(const ByteRun* a, const ByteRun* b, int i, int n) {
        int at = i;
        while (a->value == b->value) {
            if (a->end == b->end) {
                // Stretches alike one for one, as where a row repeats the
                // row above: passed without following `at`.
                do {
                    ++a;
                    ++b;
                } while (static_cast<int>(a[-1].end) < n && a->end == b->end &&
                         a->value == b->value);
                at = static_cast<int>(a[-1].end);
                if (at >= n) {
                    break;
                }
                continue;
            }
            // The stretch that ends first ends before the row does.
            if (a->end < b->end) {
                at = static_cast<int>(a->end);
                ++a;
            } else {
                at = static_cast<int>(b->end);
                ++b;
            }
        }
        return {at - i, a, b};
    }

    // `length` bytes copied from `distance` back, in copies of at most
    // maxMatch bytes and at least minMatch.
    void copy(int length, int distance) {
        while (length > 0) {
            int take = std::min(length, maxMatch);
            if (length - take > 0 && length - take < minMatch) {
                take = length - minMatch;
            }
            tokens_.push_back(
                Token{static_cast<std::uint16_t>(take), static_cast<std::uint16_t>(distance)});
            length -= take;
        }
        flushFullBlock();
    }
    void flushFullBlock() {
        if (tokens_.size() >= blockTokens) {
            writeBlock(sink_, tokens_, false);
            tokens_.clear();
        }
    }

    std::string& out_;
    BitSink sink_;
    int rowLength_;
    bool copiesRows_ = true;
    std::vector<Token> tokens_;
    int last_ = -1;  // the last byte so far
    Adler adler_;
};

// The IDAT stream of the runs' rows, packed `bits` to a pixel.
void appendRowCopies(const RowRuns& runs, int bits, std::size_t stride, std::string& out) {
    // This row's stretches and the row above's, in turn.
    std::array<Stretches, 2> stores;
    std::size_t next = 0;
    std::span<const ByteRun> above;
    RowCopier copier(out, stride + 1);
    for (int y = 0; y < runs.height(); ++y) {
        if (runs.repeats(y)) {
            copier.repeatRow(above);
            continue;
        }
        const std::span<const ByteRun> row =
            byteRuns(runs.runsBegin(y), runs.width(), bits, stride + 1, stores[next]);
        copier.row(row, y > 0 ? &above : nullptr);
        above = row;
        next ^= 1;
    }
    copier.finish();
}

// The file of a width by height image of `bits` to a pixel: `colours`
// palette entries (none: red, green and blue bytes), colour(i) each, and the
// IDAT stream that `imageData(stride, out)` appends.
template <typename Colour, typename ImageData>
std::string pngFile(int width, int height, int bits, int colours, Colour colour,
                    ImageData imageData) {
    const bool paletted = colours > 0;
    const auto stride = paletted ? (static_cast<std::size_t>(width) * bits + 7) / 8
                                 : static_cast<std::size_t>(width) * 3;

    std::string bytes;
    bytes.reserve(stride * static_cast<std::size_t>(height) / 8 + 1024);
    PngSink png(bytes);
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    png.chunk("IHDR", 13, [&] {
        png.u32(static_cast<std::uint32_t>(width));
        png.u32(static_cast<std::uint32_t>(height));
        png.u8(static_cast<std::uint8_t>(bits));
        png.u8(paletted ? colourTypePalette : colourTypeRgb);
        png.u8(0);  // deflate compression
        png.u8(0);  // adaptive filtering, one filter type a row
        png.u8(0);  // not interlaced
    });
    if (paletted) {
        png.chunk("PLTE", static_cast<std::uint32_t>(3 * colours), [&] {
            for (int i = 0; i < colours; ++i) {
                const std::uint32_t c = colour(i);
                png.u8(static_cast<std::uint8_t>(c >> 16));
                png.u8(static_cast<std::uint8_t>(c >> 8));
                png.u8(static_cast<std::uint8_t>(c));
            }
        });
    }
    png.growingChunk("IDAT", [&] { imageData(stride, bytes); });
    png.chunk("IEND", 0, [] {});
    return bytes;
}

// The file of the image indexed (paletted) or, without, of the red, green
// and blue of `image`, compressed by zlib.
std::string deflatedFile(const PixelRows& image, int width, int height, const IndexedImage& indexed,
                         bool paletted) {
    const int bits = paletted ? bitsFor(indexed.size()) : 8;
    return pngFile(
        width, height, bits, paletted ? indexed.size() : 0,
        [&](int i) { return indexed.colour(i); },
        [&](std::size_t stride, std::string& out) {
            appendImageData(image, width, height, paletted ? &indexed : nullptr, bits, stride, out);
        });
}

// The file of the runs, their rows written as copies.
std::string rowCopiesFile(const RowRuns& runs) {
    const int bits = bitsFor(runs.size());
    return pngFile(
        runs.width(), runs.height(), bits, runs.size(), [&](int i) { return runs.colour(i); },
        [&](std::size_t stride, std::string& out) { appendRowCopies(runs, bits, stride, out); });
}

void requirePixels(const void* first, int width, int height) {
    if (first == nullptr || width < 1 || height < 1) {
        throw std::runtime_error("there is no image to write as PNG");
    }
}

}  // namespace

std::string encodePng(const PixelRows& image, PngCompression compression) {
    requirePixels(image.first, image.width, image.height);
    if (compression == PngCompression::RowCopies) {
        RowRuns runs;
        if (runs.take(image)) {
            return rowCopiesFile(runs);
        }
    }
    IndexedImage indexed;
    const bool paletted = indexed.indexFour(image) || indexed.index(image);
    return deflatedFile(image, image.width, image.height, indexed, paletted);
}

std::string encodePng(const IndexRows& image, PngCompression compression) {
    requirePixels(image.first, image.width, image.height);
    if (compression == PngCompression::RowCopies) {
        RowRuns runs;
        runs.take(image);
        return rowCopiesFile(runs);
    }
    IndexedImage indexed;
    indexed.indexIndices(image);
    return deflatedFile(PixelRows{}, image.width, image.height, indexed, true);
}

}  // namespace torvane::platform
