// 32-bit signed arithmetic that wraps modulo 2^32 by construction: the sums and
// products are taken in unsigned arithmetic, and the conversion back to a
// signed value is modular (C++20), so no input can overflow a signed value.
#pragma once

#include <cstdint>

namespace torvane {

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// a when `pick` holds, else b, by masks rather than a branch: for choices
// that follow the random layout, where a branch mispredicts (the compiler
// turns a plain ?: between two loaded values into a branch).
constexpr std::int32_t pickOf(bool pick, std::int32_t a, std::int32_t b) {
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(pick);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(a) & mask) |
                                     (static_cast<std::uint32_t>(b) & ~mask));
}

}  // namespace torvane
