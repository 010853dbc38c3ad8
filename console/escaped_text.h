// Text that stays one line, without Qt: what the user typed is echoed with its
// control characters escaped, and UTF-8 is read a character at a time. The
// command line of torvane-cli works on arguments as the bytes they were; the
// QString forms in export/messages.h are built on these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::exporting {

// A character read from UTF-8: its code point and the bytes it takes.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};

// The valid UTF-8 character at the start of `bytes`: no overlong forms, no
// surrogates, nothing above U+10FFFF. Nothing when the first byte does not
// begin one.
std::optional<Utf8Char> utf8CharAt(std::string_view bytes);

// The bytes with every character that could break or forge a line shown as
// an escape: \n, \r and \t, other control characters as \xNN, C1 controls and
// the line and paragraph separators as \uNNNN, and every byte that is not
// part of valid UTF-8 as \xNN. What is left is valid UTF-8.
std::string escapeControls(std::string_view bytes);

}  // namespace torvane::exporting
