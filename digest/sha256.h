// SHA-256 digests of map dumps: what `torvane-cli dump --digest` prints and
// the golden catalogue compares. Kept apart from the generator, which must
// build with the standard library alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/draw_list.h"

namespace torvane::digest {

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits. Throws
// std::runtime_error if the library cannot compute it.
std::string sha256Hex(std::string_view bytes);

// The SHA-256 of dumpText(draw, draws), the same digits as sha256Hex of that
// text; each piece is hashed as it is written, while it is still in the
// processor's cache, and the whole text is never held. Throws as sha256Hex.
std::string dumpSha256Hex(const kvDraw& draw, std::uint64_t draws);

}  // namespace torvane::digest
