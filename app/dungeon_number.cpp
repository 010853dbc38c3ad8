/*
 * Parses the number field's text without ever failing; the raw result, which may be zero or
 * negative, then goes to mapNumberOf or steppedNumber, which apply the limits.
 */
#include "app/dungeon_number.h"

namespace torvane::exporting {

std::int32_t readDungeonNumber(std::string_view latin1) {
    std::size_t i = 0;
    const std::size_t n = latin1.size();
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(latin1[k]); };
    while (i < n && (byteAt(i) == 32 || (byteAt(i) >= 9 && byteAt(i) <= 13))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (byteAt(i) == '+' || byteAt(i) == '-')) {
        negative = byteAt(i) == '-';
        ++i;
    }
    // Unsigned arithmetic wraps by definition; the conversion back to a signed
    // 32-bit value is modular in C++20.
    std::uint32_t value = 0;
    while (i < n && byteAt(i) >= '0' && byteAt(i) <= '9') {
        // Wraps modulo 2^32, so "4294967297" reads as 1.
        value = value * 10u + static_cast<std::uint32_t>(byteAt(i) - '0');
        ++i;
    }
    if (negative) {
        // "-5" becomes 4294967291 here, which converts back to -5.
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t mapNumberOf(std::int32_t read) {
    return read < 1 ? 1 : read;
}

std::int32_t steppedNumber(std::int32_t read, int step) {
    std::int64_t n = std::int64_t{read} + step;
    // Each limit holds only in its own direction: down from 2000000 gives 1999999, up from -5
    // gives -4.
    if (step < 0 && n < 1) {
        n = 1;
    }
    if (step > 0 && n > highestStep) {
        n = highestStep;
    }
    return static_cast<std::int32_t>(n);
}

}  // namespace torvane::exporting
