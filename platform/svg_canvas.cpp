/*
 * Turns drawing calls into SVG text appended to one string, out_. The constructor writes the
 * header and opens the svg element, the drawing calls append elements, and finish() closes a copy.
 * Before an element is written, useGroup() makes group_, which mirrors the g element open at the
 * end of out_, match what the element needs. Pen, brush and font settings come from the base
 * class, while the pen position and the measured fonts are kept here.
 */
#include "platform/svg_canvas.h"

#include <charconv>

namespace torvane::platform {

namespace {

// Appends the text as XML character data or attribute value: the bytes are
// Latin-1 (as the painter canvas reads them) and become UTF-8; markup
// characters and line breaks become references, and the control characters
// that XML 1.0 cannot hold at all become U+FFFD.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass the test for
        // control characters below.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Written raw in an attribute value, a tab or line break would be read back as a
            // space; a reference survives parsing.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                if (byte < 0x20) {
                    out += "\xEF\xBF\xBD";
                } else if (byte < 0x80) {
                    out += c;
                } else {
                    // Two bytes are enough for 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9.
                    out += static_cast<char>(0xC0 | (byte >> 6));
                    out += static_cast<char>(0x80 | (byte & 0x3F));
                }
                break;
        }
    }
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height, std::string_view title, std::string_view description,
                     const SvgFonts& fonts)
    : fonts_(fonts) {
    // Reserves 512 KiB, so that the string is not moved and copied until the document outgrows
    // that.
    out_.reserve(1 << 19);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
    number(width);
    out_ += "\" height=\"";
    number(height);
    out_ += "\" viewBox=\"0 0 ";
    number(width);
    out_ += ' ';
    number(height);
    out_ +=
        "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n<title>";
    appendEscaped(out_, title);
    out_ += "</title>\n<desc>";
    appendEscaped(out_, description);
    out_ += "</desc>\n";
}

void SvgCanvas::number(int value) {
    char buffer[16];
    // to_chars writes no terminating null, so the end pointer it returns sets the length appended.
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Every coordinate that is not whole lies on a half unit (the centre of a
// unit, half a pen), written as the shortest decimal: "10", "10.5", "-0.5".
// Worked out in integers, which every standard library formats alike.
void SvgCanvas::half(std::int64_t twice) {
    if (twice % 2 == 0) {
        char buffer[24];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, twice / 2).ptr);
        return;
    }
    // The sign is written apart because integer division loses it near zero: twice = -1 gives
    // whole = 0, and without this line the result would read "0.5" instead of "-0.5".
    if (twice < 0) {
        out_ += '-';
    }
    const std::int64_t whole = (twice < 0 ? -twice : twice) / 2;
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, whole).ptr);
    out_ += ".5";
}

void SvgCanvas::color(ColorRef c) {
    static constexpr char hex[] = "0123456789abcdef";
    const int parts[3] = {redOf(c), greenOf(c), blueOf(c)};
    out_ += '#';
    for (int part : parts) {
        // Two digits a channel, the high one first: 200 is 0xC8 and gives "c8".
        out_ += hex[part >> 4];
        out_ += hex[part & 0xF];
    }
}

void SvgCanvas::useGroup(const Group& group) {
    // All four fields are compared, so callers pass 0 for those their kind does not use; a stray
    // value there would split a run into needless groups.
    if (group == group_) {
        return;
    }
    if (group_.kind != Group::Kind::None) {
        out_ += "</g>\n";
    }
    group_ = group;
    switch (group.kind) {
        case Group::Kind::Fill:
            out_ += "<g fill=\"";
            color(group.color);
            out_ += "\" stroke=\"none\">\n";
            break;
        case Group::Kind::Stroke:
            out_ += "<g fill=\"none\" stroke=\"";
            color(group.color);
            out_ += "\" stroke-width=\"";
            number(group.penWidth);
            out_ +=
                group.penWidth > 1 ? "\" stroke-linecap=\"round\"" : "\" stroke-linecap=\"square\"";
            out_ += " stroke-linejoin=\"round\">\n";
            break;
        case Group::Kind::Text:
            out_ += "<g fill=\"";
            color(group.color);
            out_ += "\" stroke=\"none\" font-family=\"";
            appendEscaped(out_, fonts_.family());
            out_ += "\" font-size=\"";
            number(group.fontSize);
            out_ += "\">\n";
            break;
        case Group::Kind::None:
            break;
    }
}

void SvgCanvas::moveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void SvgCanvas::lineTo(int x, int y) {
    // A pen of width 0 or less draws one unit wide and so shares its group with a pen of width 1.
    const int width = penWidth() < 1 ? 1 : penWidth();
    if (x == x_ && y == y_) {
        // A zero-length stroke leaves the dot of its pen.
        useGroup({Group::Kind::Fill, penColor(), 0, 0});
        out_ += "<circle cx=\"";
        // The centre of unit x is x + 0.5, passed doubled: x = 10 gives 21, written "10.5".
        // Widening before the doubling keeps large coordinates from overflowing int.
        half(2 * std::int64_t{x} + 1);
        out_ += "\" cy=\"";
        half(2 * std::int64_t{y} + 1);
        out_ += "\" r=\"";
        // The radius is half the pen, so the width is already the doubled value: width 3 gives
        // "1.5".
        half(width);
        out_ += "\"/>\n";
    } else {
        useGroup({Group::Kind::Stroke, penColor(), width, 0});
        out_ += "<polyline points=\"";
        half(2 * std::int64_t{x_} + 1);
        out_ += ',';
        half(2 * std::int64_t{y_} + 1);
        out_ += ' ';
        half(2 * std::int64_t{x} + 1);
        out_ += ',';
        half(2 * std::int64_t{y} + 1);
        out_ += "\"/>\n";
    }
    // The end becomes the next start, so successive calls draw a connected path.
    x_ = x;
    y_ = y;
}

// The corners must come in order, as the width and height are plain differences and SVG allows no
// negative ones.
void SvgCanvas::fillBox(int x0, int y0, int x1, int y1, ColorRef c) {
    useGroup({Group::Kind::Fill, c, 0, 0});
    out_ += "<rect x=\"";
    number(x0);
    out_ += "\" y=\"";
    number(y0);
    out_ += "\" width=\"";
    number(x1 - x0);
    out_ += "\" height=\"";
    number(y1 - y0);
    out_ += "\"/>\n";
}

void SvgCanvas::fillRect(const Rect& rect) {
    if (brushStyle() == BrushStyle::Clear) {
        return;
    }
    const Rect::Box box = rect.normalized();
    if (!box.empty()) {
        fillBox(box.x0, box.y0, box.x1, box.y1, brushColor());
    }
}

// Takes its own colour and ignores the brush, so a pixel is drawn even when the brush is clear.
void SvgCanvas::setPixel(int x, int y, ColorRef c) {
    fillBox(x, y, x + 1, y + 1, c);
}

// The font for the current height, measured once a height.
const SvgFont& SvgCanvas::font() {
    auto found = measured_.find(fontHeight());
    if (found == measured_.end()) {
        // A map never moves its entries, so references returned earlier stay valid when another
        // height is added. If the measuring throws, nothing is stored.
        found = measured_.emplace(fontHeight(), fonts_.font(fontHeight())).first;
    }
    return found->second;
}

void SvgCanvas::textOut(int x, int y, std::string_view text) {
    // Measured before anything is written: when the fonts object throws, the document stays as it
    // was.
    const SvgFont& f = font();
    if (brushStyle() == BrushStyle::Solid) {
        const int advance = fonts_.advance(fontHeight(), text);
        if (advance > 0) {
            // The background has to come before the text, since later SVG elements paint over
            // earlier ones.
            fillBox(x, y, x + advance, y + f.height, brushColor());
        }
    }
    useGroup({Group::Kind::Text, fontColor(), 0, f.pixelSize});
    // Placed by its baseline, the ascent below the top-left point.
    out_ += "<text x=\"";
    number(x);
    out_ += "\" y=\"";
    // With y = 20 and an ascent of 11 the baseline is written as 31.
    number(y + f.ascent);
    // Without this attribute, runs of spaces would collapse to one and spaces at the ends would be
    // dropped.
    out_ += "\" xml:space=\"preserve\">";
    appendEscaped(out_, text);
    out_ += "</text>\n";
}

std::string SvgCanvas::finish() const {
    // The closing tags go on a copy, leaving out_ and its open group as they are, so drawing can
    // go on and finish() can be called again.
    std::string document = out_;
    if (group_.kind != Group::Kind::None) {
        document += "</g>\n";
    }
    document += "</svg>\n";
    return document;
}

}  // namespace torvane::platform
