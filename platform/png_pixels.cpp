#include "platform/png_pixels.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The file of a width by height image: its palette and indices, or (without
// them) the red, green and blue of `image`.
std::string pngFile(const PixelRows& image, int width, int height, const IndexedImage& indexed,
                    bool paletted) {
    const int bits = paletted ? bitsFor(indexed.size()) : 8;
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
        png.chunk("PLTE", static_cast<std::uint32_t>(3 * indexed.size()), [&] {
            for (int i = 0; i < indexed.size(); ++i) {
                const std::uint32_t c = indexed.colour(i);
                png.u8(static_cast<std::uint8_t>(c >> 16));
                png.u8(static_cast<std::uint8_t>(c >> 8));
                png.u8(static_cast<std::uint8_t>(c));
            }
        });
    }
    png.growingChunk("IDAT", [&] {
        appendImageData(image, width, height, paletted ? &indexed : nullptr, bits, stride, bytes);
    });
    png.chunk("IEND", 0, [] {});
    return bytes;
}

}  // namespace

std::string encodePng(const PixelRows& image) {
    if (image.first == nullptr || image.width < 1 || image.height < 1) {
        throw std::runtime_error("there is no image to write as PNG");
    }
    IndexedImage indexed;
    const bool paletted = indexed.indexFour(image) || indexed.index(image);
    return pngFile(image, image.width, image.height, indexed, paletted);
}

std::string encodePng(const IndexRows& image) {
    if (image.first == nullptr || image.width < 1 || image.height < 1) {
        throw std::runtime_error("there is no image to write as PNG");
    }
    IndexedImage indexed;
    indexed.indexIndices(image);
    return pngFile(PixelRows{}, image.width, image.height, indexed, true);
}

}  // namespace torvane::platform
