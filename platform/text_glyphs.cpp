#include "platform/text_glyphs.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/painter_canvas.h"

namespace torvane::platform {

namespace {

// The pixels that one text covers, relative to its top-left point, as the
// painter draws it. Drawing each text through QPainter instead of stamping
// took BM_PlayOntoRasterDirect from 730 to 810 us a map up to 990 to 1130 us
// (medians of 5, three runs each, on a busy machine).
struct Pixels {
    bool usable = false;
    std::vector<QPoint> points;
};

// The text drawn by the painter at natural size.
Pixels drawnPixels(const QFont& font, std::string_view text) {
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
    Pixels pixels;
    pixels.usable = true;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 255) {
                pixels.points.emplace_back(x - pad, y - pad);
            } else if (alpha != 0) {
                pixels.usable = false;  // antialiased after all: not stamped
                return pixels;
            }
        }
    }
    return pixels;
}

// The pixels as runs along rows.
TextStamp runsOf(std::vector<QPoint> points) {
    std::sort(points.begin(), points.end(), [](const QPoint& p, const QPoint& q) {
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    TextStamp stamp;
    for (const QPoint& p : points) {
        if (!stamp.runs.empty()) {
            TextStamp::Run& last = stamp.runs.back();
            if (last.y == p.y() && last.x + last.length == p.x()) {
                ++last.length;
                continue;
            }
        }
        stamp.runs.push_back(TextStamp::Run{p.x(), p.y(), 1});
    }
    return stamp;
}

// A text of characters that the font sets side by side, each at a whole
// number of pixels after the one before and without kerning between them,
// covers the pixels of its characters' stamps, each moved by the advances
// before it. A map's name is new on every map: drawing it through the painter
// took some 100 us of each window Make (on a busy machine), while its
// characters repeat. Advances and pairs are checked with the font's metrics;
// a text that does not pass is drawn whole.
class CharacterStamps {
  public:
    explicit CharacterStamps(const QFont& font) : font_(font), metrics_(font) {}

    // The stamp of `text` put together from its characters' runs, or none.
    std::optional<TextStamp> compose(std::string_view text) {
        TextStamp stamp;
        int x = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const Character& character = characterOf(c);
            if (!character.pixels.usable ||
                (i > 0 && !setSideBySide(static_cast<unsigned char>(text[i - 1]), c))) {
                return std::nullopt;
            }
            for (const TextStamp::Run& run : character.stamp.runs) {
                stamp.runs.push_back(TextStamp::Run{run.x + x, run.y, run.length});
            }
            x += character.advance;
        }
        return stamp;
    }

  private:
    struct Character {
        bool made = false;
        int advance = 0;
        Pixels pixels;
        TextStamp stamp;
    };

    const Character& characterOf(unsigned char c) {
        Character& character = characters_[c];
        if (!character.made) {
            const char one[1] = {static_cast<char>(c)};
            character.pixels = drawnPixels(font_, std::string_view(one, 1));
            character.stamp = runsOf(character.pixels.points);
            character.advance = metrics_.horizontalAdvance(QChar(c));
            character.made = true;
        }
        return character;
    }

    // Whether the pair is set as its two characters' advances and stamps
    // say: the painter's pixels of the pair are just those of the two
    // characters side by side (no kerning, no ligature).
    bool setSideBySide(unsigned char a, unsigned char b) {
        signed char& known = pairs_[a * 256 + b];
        if (known == 0) {
            const Character& first = characterOf(a);
            const Character& second = characterOf(b);
            const char two[2] = {static_cast<char>(a), static_cast<char>(b)};
            const QString pair = QString::fromLatin1(two, 2);
            bool plain = metrics_.horizontalAdvance(pair) == first.advance + second.advance;
            if (plain) {
                Pixels whole = drawnPixels(font_, std::string_view(two, 2));
                std::vector<QPoint> joined = first.pixels.points;
                for (const QPoint& p : second.pixels.points) {
                    joined.emplace_back(p.x() + first.advance, p.y());
                }
                plain = whole.usable && sameSet(std::move(whole.points), std::move(joined));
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

  private:
    QFont font_;
    QFontMetrics metrics_;
    std::vector<Character> characters_ = std::vector<Character>(256);
    std::vector<signed char> pairs_ = std::vector<signed char>(256 * 256, 0);
};

class PainterGlyphs final : public Glyphs {
  public:
    const TextStamp* stamp(int fontHeight, double scale, double phaseX, double phaseY,
                           std::string_view text) override {
        if (scale != 1.0 || phaseX != 0.0 || phaseY != 0.0) {
            // Scaled, the painter places glyphs by the text's own place and
            // draws large ones antialiased: such texts are painted.
            return nullptr;
        }
        // Keyed by font height and text; emptied when it grows past a few
        // hundred entries, so a long batch of map names cannot make it grow
        // without end.
        std::string key = std::to_string(fontHeight);
        key += '\n';
        key += text;
        auto found = stamps_.find(key);
        if (found == stamps_.end()) {
            if (stamps_.size() > 512) {
                stamps_.clear();
            }
            const QFont font = PainterCanvas::fontForHeight(fontHeight);
            std::unique_ptr<CharacterStamps>& byHeight = characters_[fontHeight];
            if (!byHeight) {
                byHeight = std::make_unique<CharacterStamps>(font);
            }
            std::unique_ptr<TextStamp> stamp;
            if (std::optional<TextStamp> composed = byHeight->compose(text)) {
                stamp = std::make_unique<TextStamp>(std::move(*composed));
            } else if (Pixels pixels = drawnPixels(font, text); pixels.usable) {
                stamp = std::make_unique<TextStamp>(runsOf(std::move(pixels.points)));
            }
            found = stamps_.emplace(std::move(key), std::move(stamp)).first;
        }
        return found->second.get();
    }

    bool paint(std::uint32_t* bits, std::ptrdiff_t stride, int width, int height, double scale,
               int fontHeight, int x, int y, std::string_view text, std::uint32_t argb) override {
        QImage image(reinterpret_cast<uchar*>(bits), width, height,
                     static_cast<qsizetype>(stride * 4), QImage::Format_RGB32);
        PainterCanvas canvas(image, scale);
        canvas.setBrushStyle(BrushStyle::Clear);
        canvas.setFontHeight(fontHeight);
        canvas.setFontColor(rgb(static_cast<int>(argb >> 16 & 0xFF),
                                static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)));
        canvas.textOut(x, y, text);
        return true;
    }

  private:
    std::unordered_map<std::string, std::unique_ptr<TextStamp>> stamps_;
    // The characters' stamps at natural size, by font height (a map uses one).
    std::unordered_map<int, std::unique_ptr<CharacterStamps>> characters_;
};

}  // namespace

Glyphs& painterGlyphs() {
    thread_local PainterGlyphs glyphs;
    return glyphs;
}

}  // namespace torvane::platform
