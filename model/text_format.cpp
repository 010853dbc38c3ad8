/*
 * Turns numbers, text and bytes into ASCII for the writers. Numbers are built from a scaled
 * integer instead of being formatted as doubles, so no locale can change the decimal point. No
 * function keeps state between calls, and base64 is appendBase64 on an empty string.
 */
#include "model/text_format.h"

#include <cmath>
#include <cstdint>

namespace torvane::model {

std::string decimal(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    constexpr std::int64_t places = 1000000;
    // Rounds to millionths, halves away from zero: 12.5 becomes 12500000, which splits into 12 and
    // 500000. The product must fit in 64 bits.
    const auto scaled = static_cast<std::int64_t>(std::llround(value * places));
    const bool negative = scaled < 0;
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / places);
    std::uint64_t fraction = magnitude % places;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Puts back the leading zeros that to_string drops: for -0.075 the fraction 75000 becomes
        // "075000", then "075".
        digits.insert(0, 6 - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return text == "-0" ? "0" : text;
}

std::string jsonString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

void appendBase64(std::string_view bytes, std::string& out) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Written into room made at once: a PNG image of a Universal VTT file
    // is some 70 KB, and an append a character cost more than the table.
    const std::size_t start = out.size();
    // Four characters for every three bytes begun, so 4 bytes take 8. The pointer is taken
    // afterwards because growing may move the text.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* to = out.data() + start;
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() - bytes.size() % 3;
    for (std::size_t i = 0; i < whole; i += 3, to += 4) {
        const std::uint32_t v = std::uint32_t{from[i]} << 16 | std::uint32_t{from[i + 1]} << 8 |
                                std::uint32_t{from[i + 2]};
        to[0] = alphabet[v >> 18 & 63];
        to[1] = alphabet[v >> 12 & 63];
        to[2] = alphabet[v >> 6 & 63];
        to[3] = alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - whole;
    if (rest > 0) {
        // Absent bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
        const std::uint32_t v = std::uint32_t{from[whole]} << 16 |
                                (rest == 2 ? std::uint32_t{from[whole + 1]} << 8 : 0u);
        to[0] = alphabet[v >> 18 & 63];
        to[1] = alphabet[v >> 12 & 63];
        to[2] = rest == 2 ? alphabet[v >> 6 & 63] : '=';
        to[3] = '=';
    }
}

std::string base64(std::string_view bytes) {
    std::string out;
    appendBase64(bytes, out);
    return out;
}

}  // namespace torvane::model
