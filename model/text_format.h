// Small text helpers of the writers: numbers that read the same in every
// locale, JSON strings and base64.
#pragma once

#include <string>
#include <string_view>

namespace torvane::model {

// A decimal with at most six places and no trailing zeros ("12", "12.5",
// "-0.075"), whatever the locale.
std::string decimal(double value);
// A value given in map units, written in cells.
inline std::string cells(double mapUnits) {
    return decimal(mapUnits / 10.0);
}
// A JSON string literal: quotes, backslashes and control characters escaped;
// bytes from 128 up are taken as Latin-1 and escaped as \u00XX, so the text
// is ASCII and valid UTF-8 whatever the bytes.
std::string jsonString(std::string_view text);
// Standard base64 with padding, no line breaks.
std::string base64(std::string_view bytes);
// The same appended to `out`.
void appendBase64(std::string_view bytes, std::string& out);

}  // namespace torvane::model
