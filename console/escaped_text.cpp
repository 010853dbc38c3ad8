/*
 * Decodes UTF-8 strictly, one character at a time, and builds one-line escaped text on that.
 * escapeControls walks the bytes, asks utf8CharAt what starts at each position and moves on by the
 * length it returns, or by one byte where nothing valid starts. No state is kept between calls.
 */
#include "console/escaped_text.h"

#include <cstdio>

namespace torvane::exporting {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void appendHex(std::string& out, const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

}  // namespace

std::optional<Utf8Char> utf8CharAt(std::string_view bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return Utf8Char{lead, 1};
    }
    std::size_t length = 0;
    // The second byte's range narrows after four leads: below it, E0 and F0 would begin an
    // overlong form; above it, ED would give a surrogate and F4 a code over U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The size is tested first, so at(1) and the loop below stay inside `bytes`; a character cut
    // off at the end yields nothing.
    if (bytes.size() < length || at(1) < low || at(1) > high) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(at(i))) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (at(i) & 0x3F);
    }
    return Utf8Char{code, length};
}

std::string escapeControls(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::optional<Utf8Char> ch = utf8CharAt(bytes.substr(i));
        if (!ch) {
            appendHex(out, "\\x%02x", static_cast<unsigned char>(bytes[i]));
            // One byte only, so that what follows is read afresh: E2 82 41 becomes \xe2\x82A.
            ++i;
            continue;
        }
        const char32_t code = ch->code;
        if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            appendHex(out, "\\x%02x", code);
        } else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
            appendHex(out, "\\u%04x", code);
        } else {
            out += bytes.substr(i, ch->length);
        }
        i += ch->length;
    }
    return out;
}

}  // namespace torvane::exporting
