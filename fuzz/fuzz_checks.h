// What the fuzz targets check on one input. The regression tests replay every
// input that ever broke a target through the same functions, so they are
// built without libFuzzer too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torvane::fuzz {

// The number field's reading, on the bytes taken as Latin-1 text, as UTF-16
// code units (any of them, unpaired surrogates included) and as UTF-8: every
// reading equals a plain model of it. Returns the first mismatch.
std::optional<std::string> checkNumberField(std::span<const std::uint8_t> data);

// torvane-cli's parsers (the choice of the command, then the command's own),
// on the bytes split into arguments at NUL bytes: the status is 0 (arguments
// fine) or 2 (a usage error, one line on stderr, none on stdout), the parsers
// print nothing themselves and nothing escapes as an exception. Nothing is
// run. Returns what went wrong.
std::optional<std::string> checkCommandLine(std::span<const std::uint8_t> data);

}  // namespace torvane::fuzz
