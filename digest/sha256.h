// SHA-256 digests of map dumps: what `torvane-cli dump --digest` prints and
// the golden catalogue compares. Kept apart from the generator, which must
// build with the standard library alone.
#pragma once

#include <string>
#include <string_view>

namespace torvane::digest {

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits. Throws
// std::runtime_error if the library cannot compute it.
std::string sha256Hex(std::string_view bytes);

}  // namespace torvane::digest
