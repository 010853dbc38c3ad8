#include "platform/wmf_writer.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/painter_canvas.h"

namespace torvane::platform {

namespace {

// Record function numbers.
constexpr std::uint16_t metaEof = 0x0000;
constexpr std::uint16_t metaSetBkMode = 0x0102;
constexpr std::uint16_t metaSelectObject = 0x012D;
constexpr std::uint16_t metaSetTextAlign = 0x012E;
constexpr std::uint16_t metaDeleteObject = 0x01F0;
constexpr std::uint16_t metaSetBkColor = 0x0201;
constexpr std::uint16_t metaSetTextColor = 0x0209;
constexpr std::uint16_t metaSetWindowOrg = 0x020B;
constexpr std::uint16_t metaSetWindowExt = 0x020C;
constexpr std::uint16_t metaLineTo = 0x0213;
constexpr std::uint16_t metaMoveTo = 0x0214;
constexpr std::uint16_t metaPatBlt = 0x061D;
constexpr std::uint16_t metaCreatePenIndirect = 0x02FA;
constexpr std::uint16_t metaCreateFontIndirect = 0x02FB;
constexpr std::uint16_t metaCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t metaRectangle = 0x041B;
constexpr std::uint16_t metaTextOut = 0x0521;

// Field values.
constexpr std::uint32_t placeableKey = 0x9AC6CDD7;
constexpr std::uint16_t bkTransparent = 1;
constexpr std::uint16_t bkOpaque = 2;
constexpr std::uint16_t taTopLeft = 0;  // TA_TOP | TA_LEFT | TA_NOUPDATECP
constexpr std::uint16_t psSolid = 0;
constexpr std::uint16_t psNull = 5;
constexpr std::uint16_t bsSolid = 0;
constexpr std::uint16_t bsNull = 1;
constexpr std::uint32_t ropLeaveAlone = 0x00AA0029;  // destination := destination
constexpr std::int16_t fwNormal = 400;
constexpr std::uint8_t ansiCharset = 0;
constexpr std::uint8_t nonAntialiasedQuality = 3;
constexpr std::uint8_t variablePitchSwiss = 0x22;  // VARIABLE_PITCH | FF_SWISS
constexpr std::size_t faceNameBytes = 32;

constexpr std::uint32_t headerWords = 9;
constexpr std::uint32_t eofWords = 3;
constexpr ColorRef colorMask = 0x00FFFFFF;

constexpr int twips = WmfCanvas::twipsPerUnit;

// Saturates a value to the signed 16-bit word of the records.
std::int16_t toWord(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
// The top or left edge of canvas unit `v`, in twips.
std::int16_t edge(int v) {
    return toWord(std::int64_t{v} * twips);
}
// Nearly the centre of canvas unit `v`: 7 of its 15 twips, which every reader
// rounds into the unit.
std::int16_t centre(int v) {
    return toWord(std::int64_t{v} * twips + twips / 2);
}
// The last twip before the edge of canvas unit `v`: readers that count a
// fill's right and bottom edges in (one pixel too many at natural size) round
// it down into the unit before.
std::int16_t lastTwipBefore(int v) {
    return toWord(std::int64_t{v} * twips - 1);
}

// Little-endian values appended to a byte array.
class ByteSink {
  public:
    explicit ByteSink(QByteArray& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.append(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // A COLORREF: red, green, blue, then a zero byte.
    void colorRef(ColorRef c) { u32(c & colorMask); }
    // The bytes, then zeros up to `size` bytes in all.
    void padded(std::string_view bytes, std::size_t size) {
        out_.append(bytes.data(), static_cast<qsizetype>(std::min(bytes.size(), size)));
        for (std::size_t i = bytes.size(); i < size; ++i) {
            u8(0);
        }
    }

  private:
    QByteArray& out_;
};

// One record: its size in 16-bit words (size and function included), its
// function number, then the fields that the caller writes. Debug builds
// check, when the record ends, that it had the size it declared.
class Record : public ByteSink {
  public:
    Record(WmfRecordSink& sink, std::uint32_t words, std::uint16_t function)
        : ByteSink(sink.bytes), sink_(sink), start_(sink.bytes.size()), words_(words) {
        sink_.maxRecordWords = std::max(sink_.maxRecordWords, words);
        u32(words);
        u16(function);
    }
    ~Record() { assert(sink_.bytes.size() - start_ == 2 * static_cast<qsizetype>(words_)); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

  private:
    WmfRecordSink& sink_;
    qsizetype start_;
    std::uint32_t words_;
};

// META_SETWINDOWORG: the logical point at the frame's top-left. Y comes first.
void setWindowOrgRecord(WmfRecordSink& sink, std::int16_t x, std::int16_t y) {
    Record r(sink, 5, metaSetWindowOrg);
    r.i16(y);
    r.i16(x);
}

// META_SETWINDOWEXT: the frame's size in logical units. Y comes first.
void setWindowExtRecord(WmfRecordSink& sink, std::int16_t x, std::int16_t y) {
    Record r(sink, 5, metaSetWindowExt);
    r.i16(y);
    r.i16(x);
}

// META_SETTEXTALIGN: which point of the text the output position names.
void setTextAlignRecord(WmfRecordSink& sink, std::uint16_t align) {
    Record r(sink, 4, metaSetTextAlign);
    r.u16(align);
}

// META_SETBKMODE: transparent or opaque background behind text.
void setBkModeRecord(WmfRecordSink& sink, std::uint16_t mode) {
    Record r(sink, 4, metaSetBkMode);
    r.u16(mode);
}

// META_SETBKCOLOR: the colour of an opaque text background.
void setBkColorRecord(WmfRecordSink& sink, ColorRef color) {
    Record r(sink, 5, metaSetBkColor);
    r.colorRef(color);
}

// META_SETTEXTCOLOR: the colour of the glyphs.
void setTextColorRecord(WmfRecordSink& sink, ColorRef color) {
    Record r(sink, 5, metaSetTextColor);
    r.colorRef(color);
}

// META_CREATEPENINDIRECT: style, width as a point whose y is unused, colour.
void createPenRecord(WmfRecordSink& sink, std::uint16_t style, std::int16_t width, ColorRef color) {
    Record r(sink, 8, metaCreatePenIndirect);
    r.u16(style);
    r.i16(width);
    r.i16(0);
    r.colorRef(color);
}

// META_CREATEBRUSHINDIRECT: style, colour, hatch.
void createBrushRecord(WmfRecordSink& sink, std::uint16_t style, ColorRef color) {
    Record r(sink, 7, metaCreateBrushIndirect);
    r.u16(style);
    r.colorRef(color);
    r.u16(0);
}

// META_CREATEFONTINDIRECT: a regular upright font; a positive height is the
// character cell height, a negative one the em size, in logical units.
void createFontRecord(WmfRecordSink& sink, std::int16_t height, std::string_view face) {
    Record r(sink, 3 + 9 + faceNameBytes / 2, metaCreateFontIndirect);
    r.i16(height);
    r.i16(0);  // width: the face's own
    r.i16(0);  // escapement
    r.i16(0);  // orientation
    r.i16(fwNormal);
    r.u8(0);  // italic
    r.u8(0);  // underline
    r.u8(0);  // strike-out
    r.u8(ansiCharset);
    r.u8(0);  // output precision: default
    r.u8(0);  // clip precision: default
    r.u8(nonAntialiasedQuality);
    r.u8(variablePitchSwiss);
    r.padded(face.substr(0, faceNameBytes - 1), faceNameBytes);  // NUL-terminated
}

// META_SELECTOBJECT: makes the object at `index` the current one of its kind.
void selectObjectRecord(WmfRecordSink& sink, int index) {
    Record r(sink, 4, metaSelectObject);
    r.u16(static_cast<std::uint16_t>(index));
}

// META_DELETEOBJECT: frees the object table entry at `index`.
void deleteObjectRecord(WmfRecordSink& sink, int index) {
    Record r(sink, 4, metaDeleteObject);
    r.u16(static_cast<std::uint16_t>(index));
}

// META_MOVETO: the current position becomes (x, y). Y comes first.
void moveToRecord(WmfRecordSink& sink, std::int16_t x, std::int16_t y) {
    Record r(sink, 5, metaMoveTo);
    r.i16(y);
    r.i16(x);
}

// META_LINETO: a line in the current pen from the current position to (x, y).
void lineToRecord(WmfRecordSink& sink, std::int16_t x, std::int16_t y) {
    Record r(sink, 5, metaLineTo);
    r.i16(y);
    r.i16(x);
}

// META_RECTANGLE: bottom, right, top, left. With the null pen selected the
// brush fills the box from (left, top) up to (right, bottom) and no outline
// is drawn.
void rectangleRecord(WmfRecordSink& sink, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) {
    Record r(sink, 7, metaRectangle);
    r.i16(bottom);
    r.i16(right);
    r.i16(top);
    r.i16(left);
}

// META_PATBLT: raster operation, height, width, top, left; with the raster
// operation that leaves the destination alone it paints nothing.
void patBltRecord(WmfRecordSink& sink, std::uint32_t rop, std::int16_t left, std::int16_t top,
                  std::int16_t width, std::int16_t height) {
    Record r(sink, 9, metaPatBlt);
    r.u32(rop);
    r.i16(height);
    r.i16(width);
    r.i16(top);
    r.i16(left);
}

// META_TEXTOUT: the text's length, its bytes padded to whole words, then y
// and x.
void textOutRecord(WmfRecordSink& sink, std::int16_t x, std::int16_t y, std::string_view text) {
    const auto paddedBytes = static_cast<std::uint32_t>((text.size() + 1) / 2 * 2);
    Record r(sink, 3 + 1 + paddedBytes / 2 + 2, metaTextOut);
    r.i16(static_cast<std::int16_t>(text.size()));
    r.padded(text, paddedBytes);
    r.i16(y);
    r.i16(x);
}

// META_EOF: the end of the records.
void eofRecord(WmfRecordSink& sink) {
    Record r(sink, eofWords, metaEof);
}

}  // namespace

WmfCanvas::WmfCanvas(int width, int height) : width_(width), height_(height) {
    if (width < 1 || width > maxFrameSide || height < 1 || height > maxFrameSide) {
        throw std::invalid_argument("metafile frame " + std::to_string(width) + " by " +
                                    std::to_string(height) + " is not within 1 to " +
                                    std::to_string(maxFrameSide) + " units a side");
    }
    // The window is the frame in twips; text is placed by its top-left
    // corner; the current position starts in unit (0, 0), as a canvas's does.
    setWindowOrgRecord(records_, 0, 0);
    setWindowExtRecord(records_, edge(width), edge(height));
    setTextAlignRecord(records_, taTopLeft);
    moveToRecord(records_, centre(0), centre(0));

    // The null pen that every fill uses, and a null brush until the first
    // fill. Some readers fit the extent of the drawing, rather than the
    // header's bounding box, to the picture; a block transfer over the frame
    // that paints nothing marks the frame for them.
    createPenRecord(records_, psNull, 0, 0);
    replaceObject(nullPenIndex_, createdObject());
    createBrushRecord(records_, bsNull, 0);
    replaceObject(brushIndex_, createdObject());
    patBltRecord(records_, ropLeaveAlone, 0, 0, edge(width), edge(height));
}

int WmfCanvas::createdObject() {
    const auto free = std::find(objectUsed_.begin(), objectUsed_.end(), false);
    const auto index = static_cast<int>(free - objectUsed_.begin());
    if (free == objectUsed_.end()) {
        objectUsed_.push_back(true);
    } else {
        *free = true;
    }
    const auto alive = std::count(objectUsed_.begin(), objectUsed_.end(), true);
    maxObjects_ = std::max(maxObjects_, static_cast<int>(alive));
    return index;
}

void WmfCanvas::deleteObject(int index) {
    deleteObjectRecord(records_, index);
    objectUsed_[static_cast<std::size_t>(index)] = false;
}

void WmfCanvas::replaceObject(int& index, int created) {
    selectObjectRecord(records_, created);
    if (index >= 0) {
        deleteObject(index);
    }
    index = created;
}

void WmfCanvas::selectSolidPen(const Pen& wanted) {
    if (solidPen_ != wanted) {
        createPenRecord(records_, psSolid, wanted.width, wanted.color);
        replaceObject(solidPenIndex_, createdObject());
        solidPen_ = wanted;
    } else if (!solidPenSelected_) {
        selectObjectRecord(records_, solidPenIndex_);
    }
    solidPenSelected_ = true;
}

void WmfCanvas::selectNullPen() {
    if (solidPenSelected_) {
        selectObjectRecord(records_, nullPenIndex_);
        solidPenSelected_ = false;
    }
}

void WmfCanvas::selectBrush(ColorRef color) {
    if (brush_ == color) {
        return;
    }
    createBrushRecord(records_, bsSolid, color);
    replaceObject(brushIndex_, createdObject());
    brush_ = color;
}

void WmfCanvas::selectFont() {
    const std::int16_t wanted = toWord(std::int64_t{fontHeight_} * twips);
    if (font_ == wanted) {
        return;
    }
    createFontRecord(records_, wanted, PainterCanvas::fontFamily().toLatin1().toStdString());
    replaceObject(fontIndex_, createdObject());
    font_ = wanted;
}

void WmfCanvas::fillBox(int x0, int y0, int x1, int y1, ColorRef color) {
    selectBrush(color & colorMask);
    selectNullPen();
    rectangleRecord(records_, edge(x0), edge(y0), lastTwipBefore(x1), lastTwipBefore(y1));
}

void WmfCanvas::moveTo(int x, int y) {
    moveToRecord(records_, centre(x), centre(y));
    position_ = {x, y};
}

void WmfCanvas::lineTo(int x, int y) {
    // Pens narrower than one unit draw as one unit, as on the raster canvas.
    selectSolidPen({toWord(std::int64_t{std::max(penWidth_, 1)} * twips), penColor_ & colorMask});
    if (position_ == std::pair{x, y}) {
        // A zero-length stroke leaves the dot of its pen; readers that draw
        // nothing for a line without length draw it for one a twip long.
        lineToRecord(records_, toWord(std::int64_t{centre(x)} + 1), centre(y));
        moveToRecord(records_, centre(x), centre(y));
    } else {
        lineToRecord(records_, centre(x), centre(y));
    }
    position_ = {x, y};
}

void WmfCanvas::fillRect(const Rect& rect) {
    if (brushStyle_ == BrushStyle::Clear) {
        return;
    }
    // The half-open box that the raster canvas paints, cut to the frame so
    // that nothing is drawn past the bounding box.
    const Rect::Box box = rect.normalized();
    const int x0 = std::max(box.x0, 0);
    const int y0 = std::max(box.y0, 0);
    const int x1 = std::min(box.x1, width_);
    const int y1 = std::min(box.y1, height_);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    fillBox(x0, y0, x1, y1, brushColor_);
}

void WmfCanvas::setPixel(int x, int y, ColorRef color) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        return;
    }
    // The unit square, filled and outlined in its colour by a one-twip pen: a
    // pixel record would be one twip wide in readers that draw it to scale,
    // and a fill without an outline comes out empty on a device that leaves
    // out a null-pen rectangle's last row and column.
    const ColorRef c = color & colorMask;
    selectBrush(c);
    selectSolidPen({1, c});
    rectangleRecord(records_, edge(x), edge(y), lastTwipBefore(x + 1), lastTwipBefore(y + 1));
}

void WmfCanvas::textOut(int x, int y, std::string_view text) {
    if (text.empty()) {
        return;
    }
    selectFont();
    const ColorRef textColor = fontColor_ & colorMask;
    if (textColor_ != textColor) {
        setTextColorRecord(records_, textColor);
        textColor_ = textColor;
    }
    // A solid brush paints the text's box in its colour; a clear one leaves
    // the background as it is.
    const std::uint16_t mode = brushStyle_ == BrushStyle::Solid ? bkOpaque : bkTransparent;
    const ColorRef background = brushColor_ & colorMask;
    if (mode == bkOpaque && backgroundColor_ != background) {
        setBkColorRecord(records_, background);
        backgroundColor_ = background;
    }
    if (backgroundMode_ != mode) {
        setBkModeRecord(records_, mode);
        backgroundMode_ = mode;
    }
    textOutRecord(records_, edge(x), edge(y), text.substr(0, maxTextBytes));
}

QByteArray WmfCanvas::finish() const {
    WmfRecordSink tail;
    eofRecord(tail);
    const auto recordBytes = static_cast<std::uint64_t>(records_.bytes.size());
    const std::uint64_t totalWords = headerWords + recordBytes / 2 + eofWords;
    if (totalWords > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("metafile of " + std::to_string(totalWords) +
                                " words is too large for its header");
    }

    QByteArray out;
    out.reserve(static_cast<qsizetype>(22 + 2 * totalWords));
    ByteSink s(out);

    // Placeable header, 22 bytes.
    s.u32(placeableKey);
    s.u16(0);                    // HWmf: no handle in a file
    s.i16(0);                    // bounding box left
    s.i16(0);                    // top
    s.i16(edge(width_));         // right, in twips
    s.i16(edge(height_));        // bottom
    s.u16(twipsPerInch);         // logical units per inch
    s.u32(0);                    // reserved
    std::uint16_t checksum = 0;  // XOR of the ten words before it
    for (qsizetype i = 0; i < 20; i += 2) {
        checksum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[i]) |
                                               static_cast<std::uint8_t>(out[i + 1]) << 8);
    }
    s.u16(checksum);

    // Metafile header, 9 words.
    s.u16(1);                                        // type: the records follow in this file
    s.u16(headerWords);                              // header size in words
    s.u16(0x0300);                                   // version: Windows 3.0 and later
    s.u32(static_cast<std::uint32_t>(totalWords));   // metafile size in words, header included
    s.u16(static_cast<std::uint16_t>(maxObjects_));  // object table entries needed
    s.u32(std::max(records_.maxRecordWords, tail.maxRecordWords));  // largest record in words
    s.u16(0);                                                       // number of members: unused

    out.append(records_.bytes);
    out.append(tail.bytes);
    return out;
}

QByteArray encodeWmf(const Picture& picture, int width, int height) {
    WmfCanvas canvas(width, height);
    picture.play(canvas);
    return canvas.finish();
}

}  // namespace torvane::platform
