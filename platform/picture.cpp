/*
 * Holds the parts of the picture kept out of the header: storing a text beside its record, and
 * writing the records out as decimal text, one line each in recorded order.
 */
#include "platform/picture.h"

#include <sstream>

namespace torvane::platform {

void Picture::appendText(int x, int y, std::string_view text) {
    // The index is taken before the text is added, so it names the new text's slot: with two texts
    // held, c is 2 and the text lands in texts_[2].
    append(Op::TextOut, x, y, static_cast<std::int32_t>(texts_.size()), 0);
    texts_.emplace_back(text);
}

std::string Picture::toText() const {
    std::ostringstream out;
    for (const Record& r : records_) {
        // There is no default case: a new Op needs one here and in playOnto(), or it prints an
        // empty line.
        switch (r.op) {
            case Op::MoveTo:
                out << "moveTo " << r.a << ' ' << r.b;
                break;
            case Op::LineTo:
                out << "lineTo " << r.a << ' ' << r.b;
                break;
            case Op::FillRect:
                out << "fillRect " << r.a << ' ' << r.b << ' ' << r.c << ' ' << r.d;
                break;
            case Op::SetPixel:
                // Cast back to unsigned, so a colour with its top bit set doesn't print as
                // negative.
                out << "setPixel " << r.a << ' ' << r.b << ' ' << static_cast<std::uint32_t>(r.c);
                break;
            case Op::TextOut:
                out << "textOut " << r.a << ' ' << r.b << ' '
                    << texts_[static_cast<std::size_t>(r.c)];
                break;
            case Op::PenWidth:
                out << "penWidth " << r.a;
                break;
            case Op::PenColor:
                out << "penColor " << static_cast<std::uint32_t>(r.a);
                break;
            case Op::BrushColor:
                out << "brushColor " << static_cast<std::uint32_t>(r.a);
                break;
            case Op::BrushStyle:
                out << "brushStyle " << (r.a == 0 ? "solid" : "clear");
                break;
            case Op::FontHeight:
                out << "fontHeight " << r.a;
                break;
            case Op::FontColor:
                out << "fontColor " << static_cast<std::uint32_t>(r.a);
                break;
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace torvane::platform
