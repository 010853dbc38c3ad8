#include "platform/raster_canvas.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFontMetrics>
#include <QPainter>

// Rows are filled with wmemset, the C library's vectorised fill of 32-bit
// units (wchar_t is 32 bits wide on the platforms Torvane builds for). The
// compiler leaves std::fill_n of 32-bit pixels unvectorised at our -O2:
// BM_PlayOntoRasterDirect took 540 to 830 us a map with it against 380 to
// 510 us with wmemset (medians of 5, three runs each, on a busy machine).
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));

namespace torvane::platform {

RasterCanvas::RasterCanvas(QImage& image, double scale, Path path)
    : PainterCanvas(image, scale), image_(image) {
    const QImage::Format format = image.format();
    const bool thirtyTwoBit = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                              format == QImage::Format_ARGB32_Premultiplied;
    if (path == Path::Direct && scale == 1.0 && thirtyTwoBit && !image.isNull()) {
        // The image is not shared (the painter holds no reference), so this
        // does not copy it; the painter keeps painting into the same memory.
        bits_ = reinterpret_cast<std::uint32_t*>(image.bits());
        stride_ = image.bytesPerLine() / 4;
        width_ = image.width();
        height_ = image.height();
    }
}

RasterCanvas::RasterCanvas(QImage& image, ColorRef background, double scale, Path path)
    : RasterCanvas(image, scale, path) {
    if (bits_ != nullptr) {
        pending_ = true;
        pendingArgb_ = toArgb(background);
    } else {
        image.fill(QColor(redOf(background), greenOf(background), blueOf(background)));
    }
}

// With Qt's fill of the image, not the C library's memset: a memset of the
// whole image was 39 % of a profile of BM_NumberToPixels (about 230 us a map,
// the rooms' fills included), Qt's fill 20 % and the rooms' fills 22 % of a
// profile at 280 us a map, the later writes finding the sheet in the cache.
void RasterCanvas::writePending() {
    pending_ = false;
    image_.fill(pendingArgb_);
}

namespace {
constexpr int narrowBox = 4;
}  // namespace

void RasterCanvas::fillBox(int x0, int y0, int x1, int y1, ColorRef color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        // Whatever was drawn before is covered.
        pending_ = true;
        pendingArgb_ = toArgb(color);
        return;
    }
    finish();
    const std::uint32_t argb = toArgb(color);
    const int count = x1 - x0;
    std::uint32_t* row = bits_ + y0 * stride_ + x0;
    if (count <= narrowBox) {
        // The walls' upright lines, a few pixels wide: a call per row costs
        // more than the pixels.
        for (int y = y0; y < y1; ++y, row += stride_) {
            for (int x = 0; x < count; ++x) {
                row[x] = argb;
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y, row += stride_) {
        std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(argb),
                     static_cast<std::size_t>(count));
    }
}

void RasterCanvas::setPixels(const std::int16_t* xs, const std::int16_t* ys, int n,
                             ColorRef color) {
    if (bits_ == nullptr) {
        for (int i = 0; i < n; ++i) {
            PainterCanvas::setPixel(xs[i], ys[i], color);
        }
        return;
    }
    finish();
    const std::uint32_t argb = toArgb(color);
    // The grid's upright dotted lines put each dot on a row of its own, and
    // the sheet does not fit in the core's cache: without a prefetch the
    // store after each dot took a quarter of the renderer's samples in a
    // profile of BM_NumberToPixels (all dots together 27 % of the map, 108
    // us), with the line of the dot 16 ahead prefetched none stands out (17 %,
    // 47 us).
    constexpr int ahead = 16;
    for (int i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const int px = xs[i + ahead];
            const int py = ys[i + ahead];
            if (px >= 0 && py >= 0 && px < width_ && py < height_) {
                __builtin_prefetch(bits_ + py * stride_ + px, 1);
            }
        }
        const int x = xs[i];
        const int y = ys[i];
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            bits_[y * stride_ + x] = argb;
        }
    }
}

void RasterCanvas::fillRect(const Rect& rect) {
    if (bits_ == nullptr) {
        PainterCanvas::fillRect(rect);
        return;
    }
    if (brushStyle() == BrushStyle::Clear) {
        return;
    }
    const Rect::Box box = rect.normalized();
    fillBox(box.x0, box.y0, box.x1, box.y1, brushColor());
}

void RasterCanvas::lineTo(int x, int y) {
    const QPoint from = position();
    const int width = penWidth() < 1 ? 1 : penWidth();
    if (bits_ == nullptr || (width != 1 && width != 3) || (from.x() != x && from.y() != y)) {
        finish();
        PainterCanvas::lineTo(x, y);
        return;
    }
    // Both end points included, and one unit more on every side for width 3.
    const int r = width / 2;
    fillBox(std::min(from.x(), x) - r, std::min(from.y(), y) - r, std::max(from.x(), x) + r + 1,
            std::max(from.y(), y) + r + 1, penColor());
    setPosition(QPoint(x, y));
}

}  // namespace torvane::platform

namespace torvane::platform {

namespace {

// The pixels that one text covers, relative to its top-left point, as the
// painter draws it. Text is drawn without antialiasing, so each pixel is
// either the font colour or untouched, and at whole-pixel positions a text's
// pixels are the same wherever it stands: a map's texts (room numbers 1 to 40,
// the credit line) are drawn once per thread and afterwards stamped. Drawing
// each through QPainter instead took BM_PlayOntoRasterDirect from 730 to 810
// us a map up to 990 to 1130 us (medians of 5, three runs each, on a busy
// machine).
struct TextStamp {
    bool usable = false;
    std::vector<QPoint> pixels;
};

TextStamp makeStamp(const QFont& font, std::string_view text) {
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    const int pad = metrics.height() + 4;
    QImage scratch(metrics.horizontalAdvance(s) + 2 * pad, metrics.height() + 2 * pad,
                   QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(pad, pad + metrics.ascent()), s);
    }
    TextStamp stamp;
    stamp.usable = true;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 255) {
                stamp.pixels.emplace_back(x - pad, y - pad);
            } else if (alpha != 0) {
                stamp.usable = false;  // antialiased after all: leave it to the painter
                return stamp;
            }
        }
    }
    return stamp;
}

// A text of characters that the font sets side by side, each at a whole
// number of pixels after the one before and without kerning between them,
// covers the pixels of its characters' stamps, each moved by the advances
// before it. A map's name is new on every map: making its stamp through the
// painter took some 100 us of each window Make (on a busy machine), while its
// characters repeat. Advances and pairs are checked with the font's metrics;
// a text that does not pass is stamped whole as before.
class CharacterStamps {
  public:
    explicit CharacterStamps(const QFont& font) : font_(font), metrics_(font) {}

    // The stamp of `text` built from its characters, or an unusable one.
    TextStamp compose(std::string_view text) {
        TextStamp stamp;
        int x = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const Character& character = characterOf(c);
            if (!character.stamp.usable ||
                (i > 0 && !setSideBySide(static_cast<unsigned char>(text[i - 1]), c))) {
                return {};
            }
            for (const QPoint& p : character.stamp.pixels) {
                stamp.pixels.emplace_back(p.x() + x, p.y());
            }
            x += character.advance;
        }
        stamp.usable = true;
        return stamp;
    }

  private:
    struct Character {
        bool made = false;
        int advance = 0;
        TextStamp stamp;
    };

    const Character& characterOf(unsigned char c) {
        Character& character = characters_[c];
        if (!character.made) {
            const char one[1] = {static_cast<char>(c)};
            character.stamp = makeStamp(font_, std::string_view(one, 1));
            character.advance = metrics_.horizontalAdvance(QChar(c));
            character.made = true;
        }
        return character;
    }

    // Whether the pair is set as its two characters' advances and stamps
    // say: the painter's stamp of the pair has just the pixels of the two
    // stamps side by side (no kerning, no ligature).
    bool setSideBySide(unsigned char a, unsigned char b) {
        signed char& known = pairs_[a * 256 + b];
        if (known == 0) {
            const Character& first = characterOf(a);
            const Character& second = characterOf(b);
            const char two[2] = {static_cast<char>(a), static_cast<char>(b)};
            const QString pair = QString::fromLatin1(two, 2);
            bool plain = metrics_.horizontalAdvance(pair) == first.advance + second.advance;
            if (plain) {
                TextStamp whole = makeStamp(font_, std::string_view(two, 2));
                std::vector<QPoint> joined = first.stamp.pixels;
                for (const QPoint& p : second.stamp.pixels) {
                    joined.emplace_back(p.x() + first.advance, p.y());
                }
                plain = whole.usable && sameSet(std::move(whole.pixels), std::move(joined));
            }
            known = plain ? 1 : -1;
        }
        return known > 0;
    }

    static bool sameSet(std::vector<QPoint> a, std::vector<QPoint> b) {
        const auto before = [](const QPoint& p, const QPoint& q) {
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        };
        for (std::vector<QPoint>* v : {&a, &b}) {
            std::sort(v->begin(), v->end(), before);
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        return a == b;
    }

    QFont font_;
    QFontMetrics metrics_;
    std::vector<Character> characters_ = std::vector<Character>(256);
    std::vector<signed char> pairs_ = std::vector<signed char>(256 * 256, 0);
};

}  // namespace

void RasterCanvas::textOut(int x, int y, std::string_view text) {
    // Text is drawn over whatever was filled before it, either way.
    finish();
    if (bits_ == nullptr || brushStyle() != BrushStyle::Clear) {
        PainterCanvas::textOut(x, y, text);
        return;
    }
    // Keyed by font height and text; emptied when it grows past a few hundred
    // entries, so a long batch of map names cannot make it grow without end.
    thread_local std::unordered_map<std::string, TextStamp> stamps;
    // The characters' stamps, by font height (a map uses one or two).
    thread_local std::unordered_map<int, std::unique_ptr<CharacterStamps>> characters;
    std::string key = std::to_string(fontHeight());
    key += '\n';
    key += text;
    auto found = stamps.find(key);
    if (found == stamps.end()) {
        if (stamps.size() > 512) {
            stamps.clear();
        }
        std::unique_ptr<CharacterStamps>& byHeight = characters[fontHeight()];
        if (!byHeight) {
            byHeight = std::make_unique<CharacterStamps>(font());
        }
        TextStamp stamp = byHeight->compose(text);
        if (!stamp.usable) {
            stamp = makeStamp(font(), text);
        }
        found = stamps.emplace(std::move(key), std::move(stamp)).first;
    }
    if (!found->second.usable) {
        PainterCanvas::textOut(x, y, text);
        return;
    }
    const std::uint32_t argb = toArgb(fontColor());
    for (const QPoint& p : found->second.pixels) {
        const int px = x + p.x();
        const int py = y + p.y();
        if (px >= 0 && py >= 0 && px < width_ && py < height_) {
            bits_[py * stride_ + px] = argb;
        }
    }
}

}  // namespace torvane::platform
