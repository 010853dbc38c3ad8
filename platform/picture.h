// A recorded picture: every canvas operation with its arguments, in order, so
// that a map rendered once can be played again onto any other canvas (the
// screen, a bitmap, a metafile, a vector file) without being made again.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/canvas.h"

namespace torvane::platform {

class Picture {
  public:
    enum class Op : std::uint8_t {
        MoveTo,      // a = x, b = y
        LineTo,      // a = x, b = y
        FillRect,    // a..d = left, top, right, bottom
        SetPixel,    // a = x, b = y, c = colour
        TextOut,     // a = x, b = y, c = index into texts()
        PenWidth,    // a = width
        PenColor,    // a = colour
        BrushColor,  // a = colour
        BrushStyle,  // a = 0 solid, 1 clear
        FontHeight,  // a = height
        FontColor,   // a = colour
    };
    struct Record {
        Record() = default;
        constexpr Record(Op o, std::int32_t a_ = 0, std::int32_t b_ = 0, std::int32_t c_ = 0,
                         std::int32_t d_ = 0)
            : op(o), a(a_), b(b_), c(c_), d(d_) {}

        Op op = Op::MoveTo;
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::int32_t c = 0;
        std::int32_t d = 0;
        friend bool operator==(const Record&, const Record&) = default;
    };

    // Free-form labels carried with the picture, as a metafile carries them.
    std::string description;
    std::string creator;

    const std::vector<Record>& records() const { return records_; }
    const std::vector<std::string>& texts() const { return texts_; }
    bool empty() const { return records_.empty(); }

    void append(const Record& record) { records_.push_back(record); }
    // The same, built in place: each field stored once, straight into the
    // list (a record assembled elsewhere and copied in as a whole stalls on
    // its own fresh stores, and a map records twelve thousand of them).
    void append(Op op, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        records_.emplace_back(op, a, b, c, d);
    }
    // Appends a TextOut record and keeps a copy of the text.
    void appendText(int x, int y, std::string_view text);
    void reserve(std::size_t records) { records_.reserve(records); }

    // Replays every operation, in order, onto the canvas.
    void play(Canvas& canvas) const { playOnto(canvas); }
    // The same onto a canvas of a final class (the raster canvas): its calls
    // are bound at compile time and its small operations inlined, which a
    // map's twelve thousand records feel: BM_PlayOntoRasterDirect 377 to 468
    // us a map against 510 to 540 us through the virtual calls (medians of 5,
    // three runs each, on a busy machine).
    template <typename FinalCanvas>
    requires(std::derived_from<FinalCanvas, Canvas>&& std::is_final_v<FinalCanvas>) void play(
        FinalCanvas& canvas) const {
        playOnto(canvas);
    }

    // One line per operation ("lineTo 10 20", "fillRect 0 0 30 40", ...), so a
    // test failure shows the picture and not just a mismatch.
    std::string toText() const;

    friend bool operator==(const Picture&, const Picture&) = default;

  private:
    template <typename AnyCanvas>
    void playOnto(AnyCanvas& canvas) const;

    std::vector<Record> records_;
    std::vector<std::string> texts_;
};

template <typename AnyCanvas>
void Picture::playOnto(AnyCanvas& canvas) const {
    for (const Record& r : records_) {
        switch (r.op) {
            case Op::MoveTo:
                canvas.moveTo(r.a, r.b);
                break;
            case Op::LineTo:
                canvas.lineTo(r.a, r.b);
                break;
            case Op::FillRect:
                canvas.fillRect(Rect{r.a, r.b, r.c, r.d});
                break;
            case Op::SetPixel:
                canvas.setPixel(r.a, r.b, static_cast<ColorRef>(r.c));
                break;
            case Op::TextOut:
                canvas.textOut(r.a, r.b, texts_[static_cast<std::size_t>(r.c)]);
                break;
            case Op::PenWidth:
                canvas.setPenWidth(r.a);
                break;
            case Op::PenColor:
                canvas.setPenColor(static_cast<ColorRef>(r.a));
                break;
            case Op::BrushColor:
                canvas.setBrushColor(static_cast<ColorRef>(r.a));
                break;
            case Op::BrushStyle:
                canvas.setBrushStyle(r.a == 0 ? BrushStyle::Solid : BrushStyle::Clear);
                break;
            case Op::FontHeight:
                canvas.setFontHeight(r.a);
                break;
            case Op::FontColor:
                canvas.setFontColor(static_cast<ColorRef>(r.a));
                break;
        }
    }
}

// A canvas that records every operation into a picture.
class RecordingCanvas final : public Canvas {
  public:
    // A map records about 12000 operations: room for them is made once, not
    // by repeated growth.
    explicit RecordingCanvas(Picture& picture) : picture_(picture) {
        if (picture_.records().capacity() < initialRecords) {
            picture_.reserve(initialRecords);
        }
    }
    static constexpr std::size_t initialRecords = 16384;

    void moveTo(int x, int y) override { add(Picture::Op::MoveTo, x, y); }
    void lineTo(int x, int y) override { add(Picture::Op::LineTo, x, y); }
    void fillRect(const Rect& r) override {
        add(Picture::Op::FillRect, r.left, r.top, r.right, r.bottom);
    }
    void setPixel(int x, int y, ColorRef color) override {
        add(Picture::Op::SetPixel, x, y, static_cast<std::int32_t>(color));
    }
    void textOut(int x, int y, std::string_view text) override { picture_.appendText(x, y, text); }
    void setPenWidth(int width) override { add(Picture::Op::PenWidth, width); }
    void setPenColor(ColorRef color) override { addColor(Picture::Op::PenColor, color); }
    void setBrushColor(ColorRef color) override { addColor(Picture::Op::BrushColor, color); }
    void setBrushStyle(BrushStyle style) override {
        add(Picture::Op::BrushStyle, style == BrushStyle::Solid ? 0 : 1);
    }
    void setFontHeight(int height) override { add(Picture::Op::FontHeight, height); }
    void setFontColor(ColorRef color) override { addColor(Picture::Op::FontColor, color); }

  private:
    void add(Picture::Op op, int a = 0, int b = 0, int c = 0, int d = 0) {
        picture_.append(op, a, b, c, d);
    }
    void addColor(Picture::Op op, ColorRef color) { add(op, static_cast<std::int32_t>(color)); }

    Picture& picture_;
};

}  // namespace torvane::platform
