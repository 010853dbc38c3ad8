#include "platform/text_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/glyph_outlines.h"

// The rasteriser alone: the outlines come compiled in, so no font file is
// parsed at run time. stb_truetype's rasteriser is deterministic IEEE float
// arithmetic, which the desktop compilers and WebAssembly carry out alike.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace torvane::platform {

namespace {

const outlines::Font& font = outlines::sheetFontOutlines;

// Halves rounded up, as the renderer rounds the corners of fills.
int rounded(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

TextFont measuresOfEm(int em) {
    return {em, rounded(static_cast<double>(font.ascent) * em / font.unitsPerEm),
            rounded(static_cast<double>(font.descent) * em / font.unitsPerEm)};
}

// Beyond this em (pixels), texts are not stamped: no sheet comes near it
// (the largest export scale sets a 240-pixel em).
constexpr double largestEmPixels = 2048;

int kerningOf(unsigned char a, unsigned char b) {
    const outlines::Kerning* begin = font.kerning;
    const outlines::Kerning* end = font.kerning + font.kerningCount;
    const auto found =
        std::lower_bound(begin, end, outlines::Kerning{a, b, 0},
                         [](const outlines::Kerning& p, const outlines::Kerning& q) {
                             return p.first != q.first ? p.first < q.first : p.second < q.second;
                         });
    return found != end && found->first == a && found->second == b ? found->adjust : 0;
}

// One glyph's pixels: runs relative to the pen's point on the baseline.
struct GlyphPixels {
    bool made = false;
    std::vector<TextStamp::Run> runs;
};

// The moves tried, nearest to none first.
constexpr std::array<float, 8> sidewaysMoves{0.0f,   0.125f, -0.125f, 0.25f,
                                             -0.25f, 0.375f, -0.375f, -0.5f};

// The glyphs of one em size in pixels.
class SizedFont {
  public:
    SizedFont(int fontHeight, double scale)
        : fontHeight_(fontHeight), scale_(scale), measures_(textFontOf(fontHeight)) {
        const double em = measures_.em * scale;
        usable_ = em > 0 && em <= largestEmPixels;
        if (!usable_) {
            return;
        }
        perUnit_ = em / font.unitsPerEm;
        scaleX_ = static_cast<float>(perUnit_);
        const double cap = font.capHeight * perUnit_;
        scaleY_ = static_cast<float>(perUnit_ * std::max(1, rounded(cap)) / cap);
        baseline_ = rounded(measures_.ascent * scale);
    }

    bool is(int fontHeight, double scale) const {
        return fontHeight_ == fontHeight && scale_ == scale;
    }
    bool usable() const { return usable_; }

    // The stamp of `text`, kept for the texts met again: a map's room
    // numbers (short texts) are the same few on every map. Of the longer
    // texts only the last few used are kept: the credit line comes back on
    // every map, a map's name does not, and a window stepping through maps
    // keeps no stamp of every name it showed. Everything is let go when the
    // kept stamps grow too large.
    const TextStamp& stampOf(std::string_view text) {
#if !defined(__OPTIMIZE_SIZE__)
        if (text.size() > longestShortText) {
            return longStampOf(text);
        }
        if (const TextStamp* kept = shortStampOf(text)) {
            return *kept;
        }
#endif
        const bool isLong = text.size() > longestShortText;
        auto found = placeOf(text);
        if (found != stamps_.end() && found->text == text) {
            if (isLong) {
                const auto used = std::find(longUsed_.begin(), longUsed_.end(), text);
                if (used != longUsed_.end()) {
                    std::rotate(used, used + 1, longUsed_.end());
                }
            }
            return found->stamp;
        }
        if (keptBytes_ > largestKeptBytes) {
            letGo();
        }
        if (isLong && longUsed_.size() >= keptLongTexts) {
            const auto least = placeOf(longUsed_.front());
            keptBytes_ -= least->bytes;
            stamps_.erase(least);
            longUsed_.erase(longUsed_.begin());
        }
        Kept& kept = *stamps_.insert(placeOf(text), Kept{std::string(text), {}, 0});
        if (isLong) {
            longUsed_.emplace_back(text);
        }
        set(text, kept.stamp);
        kept.stamp.makeMask();
        kept.bytes =
            text.size() + kept.stamp.runs.size() * sizeof(TextStamp::Run) + kept.stamp.mask.size();
        keptBytes_ += kept.bytes;
        return kept.stamp;
    }

  private:
    static constexpr std::size_t largestKeptBytes = std::size_t{1} << 20;
    static constexpr std::size_t longestShortText = 4;
    static constexpr std::size_t keptLongTexts = 4;
    struct Kept {
        std::string text;
        TextStamp stamp;
        std::size_t bytes = 0;
    };

    void letGo() {
        stamps_.clear();
        longUsed_.clear();
        keptBytes_ = 0;
#if !defined(__OPTIMIZE_SIZE__)
        shortKept_.clear();
        shortSlots_.fill(ShortSlot{});
#endif
    }

#if !defined(__OPTIMIZE_SIZE__)
    // Where speed counts more than size (not in the page), the short texts
    // (a map's forty room numbers) are found in a table of their bytes
    // rather than by a search of the sorted list, which cost some 270
    // instructions more a text: a text of up to 4 bytes and its length are
    // one 64-bit key, placed by a multiplicative hash with linear probing.
    // Their stamps stay put (one allocation each) while the table holds them.
    static constexpr std::size_t shortSlotCount = 256;
    // Past this many short texts the rest go to the sorted list.
    static constexpr std::size_t mostShortKept = shortSlotCount / 2;
    struct ShortSlot {
        std::uint64_t key = 0;
        const TextStamp* stamp = nullptr;
    };

    static std::uint64_t shortKeyOf(std::string_view text) {
        std::uint32_t bytes = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes |= std::uint32_t{static_cast<unsigned char>(text[i])} << (8 * i);
        }
        // Never 0, which marks an empty slot.
        return std::uint64_t{bytes} | std::uint64_t{text.size() + 1} << 32;
    }

    // The kept stamp of a short text, made and kept when it is new; null
    // when the table is full and the text is not in it.
    const TextStamp* shortStampOf(std::string_view text) {
        const std::uint64_t key = shortKeyOf(text);
        const auto home = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56);
        std::size_t at = home;
        while (shortSlots_[at].key != key) {
            if (shortSlots_[at].key == 0) {
                if (keptBytes_ > largestKeptBytes) {
                    letGo();
                    at = home;
                }
                return keepShort(text, key, at);
            }
            at = (at + 1) % shortSlotCount;
        }
        return shortSlots_[at].stamp;
    }

    // Makes the stamp of a short text and keeps it in the empty slot `at`.
    const TextStamp* keepShort(std::string_view text, std::uint64_t key, std::size_t at) {
        if (shortKept_.size() >= mostShortKept) {
            return nullptr;
        }
        TextStamp& stamp = *shortKept_.emplace_back(std::make_unique<TextStamp>());
        set(text, stamp);
        stamp.makeMask();
        keptBytes_ += text.size() + stamp.runs.size() * sizeof(TextStamp::Run) + stamp.mask.size();
        shortSlots_[at] = ShortSlot{key, &stamp};
        return &stamp;
    }

    std::array<ShortSlot, shortSlotCount> shortSlots_{};
    std::vector<std::unique_ptr<TextStamp>> shortKept_;

    // The long texts in slots of their own, the one used longest ago made
    // over for a text not kept, in the storage of its text and stamp: a
    // map's name, new on every map, is stamped without an allocation.
    struct LongSlot {
        std::string text;
        TextStamp stamp;
        // When it was last used; 0 for a slot never used.
        std::uint64_t used = 0;
    };

    const TextStamp& longStampOf(std::string_view text) {
        LongSlot* least = &longSlots_[0];
        for (LongSlot& slot : longSlots_) {
            if (slot.used != 0 && slot.text == text) {
                slot.used = ++longClock_;
                return slot.stamp;
            }
            if (slot.used < least->used) {
                least = &slot;
            }
        }
        least->text.assign(text);
        set(text, least->stamp);
        least->stamp.makeMask();
        least->used = ++longClock_;
        return least->stamp;
    }

    std::array<LongSlot, keptLongTexts> longSlots_;
    std::uint64_t longClock_ = 0;
#endif
    // Where `text` is kept, or would be: the kept texts in their order (a
    // sorted list is less code in the page than a hash table).
    std::vector<Kept>::iterator placeOf(std::string_view text) {
        return std::lower_bound(
            stamps_.begin(), stamps_.end(), text,
            [](const Kept& kept, std::string_view t) { return std::string_view(kept.text) < t; });
    }

    // The runs of `text` from its top-left pixel, into `stamp`.
    void set(std::string_view text, TextStamp& stamp) {
        stamp.runs.clear();
        int pen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const outlines::Glyph& glyph = font.glyphs[c];
            if (!glyph.present) {
                continue;
            }
            for (const TextStamp::Run& run : pixelsOf(c).runs) {
                stamp.runs.push_back({pen + run.x, baseline_ + run.y, run.length});
            }
            int advance = glyph.advance;
            for (std::size_t j = i + 1; j < text.size(); ++j) {
                const auto next = static_cast<unsigned char>(text[j]);
                if (font.glyphs[next].present) {
                    advance += kerningOf(c, next);
                    break;
                }
            }
            pen += rounded(advance * perUnit_);
        }
    }

    const GlyphPixels& pixelsOf(unsigned char c) {
        GlyphPixels& pixels = glyphs_[c];
        if (!pixels.made) {
            pixels.made = true;
            rasterise(font.glyphs[c], pixels);
        }
        return pixels;
    }

    void rasterise(const outlines::Glyph& glyph, GlyphPixels& pixels) {
        if (glyph.count <= 0) {
            return;
        }
        vertices_.resize(static_cast<std::size_t>(glyph.count));
        for (int i = 0; i < glyph.count; ++i) {
            const outlines::Point& p = font.points[glyph.first + i];
            stbtt_vertex& v = vertices_[static_cast<std::size_t>(i)];
            v = stbtt_vertex{};
            v.x = p.x;
            v.y = p.y;
            v.cx = p.cx;
            v.cy = p.cy;
            v.type = static_cast<unsigned char>(p.step);
        }
        // The box as stb_truetype makes it for a glyph (y down from the
        // baseline).
        const int top = static_cast<int>(std::floor(-glyph.y1 * scaleY_));
        const int bottom = static_cast<int>(std::ceil(-glyph.y0 * scaleY_));
        long bestScore = -1;
        int bestLeft = 0;
        int bestWidth = 0;
        for (const float move : sidewaysMoves) {
            const int left = static_cast<int>(std::floor(glyph.x0 * scaleX_ + move));
            const int right = static_cast<int>(std::ceil(glyph.x1 * scaleX_ + move));
            const int width = right - left;
            const int height = bottom - top;
            if (width <= 0 || height <= 0) {
                return;
            }
            coverage_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            stbtt__bitmap bitmap{width, height, width, coverage_.data()};
            stbtt_Rasterize(&bitmap, 0.35f, vertices_.data(), glyph.count, scaleX_, scaleY_, move,
                            0.0f, left, top, 1, nullptr);
            long score = 0;
            for (const unsigned char value : coverage_) {
                score += std::min(value, static_cast<unsigned char>(255 - value));
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestLeft = left;
                bestWidth = width;
                best_.swap(coverage_);
            }
        }
        pixels.runs.clear();
        for (int y = 0; y < bottom - top; ++y) {
            const unsigned char* row = best_.data() + static_cast<std::ptrdiff_t>(y) * bestWidth;
            for (int x = 0; x < bestWidth;) {
                if (row[x] < 128) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < bestWidth && row[x] >= 128) {
                    ++x;
                }
                pixels.runs.push_back({bestLeft + from, top + y, x - from});
            }
        }
    }

    int fontHeight_;
    double scale_;
    TextFont measures_;
    bool usable_ = false;
    double perUnit_ = 0;
    float scaleX_ = 0;
    float scaleY_ = 0;
    int baseline_ = 0;
    std::array<GlyphPixels, 256> glyphs_;
    std::vector<stbtt_vertex> vertices_;
    std::vector<unsigned char> coverage_;
    std::vector<unsigned char> best_;
    std::vector<Kept> stamps_;
    std::size_t keptBytes_ = 0;
    // The long texts kept, the one used last at the end.
    std::vector<std::string> longUsed_;
};

class EmbeddedGlyphs final : public Glyphs {
  public:
    const TextStamp* stamp(int fontHeight, double scale, std::string_view text) override {
        if (!(scale > 0) || !std::isfinite(scale)) {
            return nullptr;
        }
        SizedFont* sized = nullptr;
        for (const std::unique_ptr<SizedFont>& known : sizes_) {
            if (known->is(fontHeight, scale)) {
                sized = known.get();
                break;
            }
        }
        if (sized == nullptr) {
            // A window zoomed by pinching meets many scales: only the last
            // few are kept.
            if (sizes_.size() >= keptSizes) {
                sizes_.erase(sizes_.begin());
            }
            sizes_.push_back(std::make_unique<SizedFont>(fontHeight, scale));
            sized = sizes_.back().get();
        }
        if (!sized->usable()) {
            return nullptr;
        }
        return &sized->stampOf(text);
    }

  private:
    static constexpr std::size_t keptSizes = 8;
    std::vector<std::unique_ptr<SizedFont>> sizes_;
};

}  // namespace

TextFont textFontOf(int fontHeight) {
    if (fontHeight < 0) {
        // Far beyond any em that is stamped; kept from overflowing.
        return measuresOfEm(fontHeight < -65536 ? 65536 : -fontHeight);
    }
    if (fontHeight == 0) {
        return measuresOfEm(13);
    }
    int best = 1;
    for (int em = 1; em <= std::min(fontHeight, 65536); ++em) {
        const TextFont measures = measuresOfEm(em);
        if (measures.ascent + measures.descent <= fontHeight) {
            best = em;
        } else {
            break;
        }
    }
    return measuresOfEm(best);
}

Glyphs& textGlyphs() {
    thread_local EmbeddedGlyphs glyphs;
    return glyphs;
}

}  // namespace torvane::platform
