#include "generator/random.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace torvane {

namespace {

// The products below need up to 85 bits; GCC and Clang provide this type on
// every 64-bit target. (Not relying on long double: it is the 80-bit format on
// x86 only.)
__extension__ typedef unsigned __int128 Wide;

// The scaling constant c, nearest to 1/32767 with a 64-bit significand:
// c = significand x 2^exponent, so that 32767 c = 1 - 2^-75.
constexpr std::uint64_t reciprocalSignificand = 0x8001000200040008ULL;
constexpr int reciprocalExponent = -15 - 63;

// The object representation of `from` read as a `To` (what std::bit_cast
// does; written out because not every standard library in use provides it).
template <typename To, typename From>
To copyBits(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

int bitLength(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) {
        return 64 + std::bit_width(high);
    }
    return std::bit_width(static_cast<std::uint64_t>(value));
}

// Rounds value x 2^exponent to `bits` significant bits, to nearest with ties
// to even; returns the new significand and adjusts the exponent.
Wide roundToBits(Wide value, int& exponent, int bits) {
    const int length = bitLength(value);
    if (length <= bits) {
        return value;
    }
    const int shift = length - bits;
    Wide kept = value >> shift;
    const Wide rest = value & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
    }
    exponent += shift;
    if (kept == (Wide{1} << bits)) {
        kept >>= 1;
        ++exponent;
    }
    return kept;
}

constexpr std::uint64_t hiddenBit = std::uint64_t{1} << 52;
constexpr int exponentBias = 1023;

// The double significand x 2^exponent, for a significand of exactly 53 bits
// (or 0) and a value in the normal range.
double toDouble(std::uint64_t significand, int exponent) {
    if (significand == 0) {
        return 0.0;
    }
    const auto biased = static_cast<std::uint64_t>(exponent + 52 + exponentBias);
    return copyBits<double>((biased << 52) | (significand & (hiddenBit - 1)));
}

}  // namespace

Random::Random(RandomState& sharedState, std::int32_t seedValue)
    : seed(seedValue), shared(&sharedState) {
    if (seed == 0) {
        // Any count of whole seconds serves; modular narrowing (C++20).
        seed = static_cast<std::int32_t>(std::time(nullptr));
    }
    shared->word = static_cast<std::uint32_t>(seed);
}

namespace {

// The raw values at which the extended-precision product rounds to the double
// just above the one nearest to k / 32767 (found by extendedFractionOf; the
// tests compare the two for every raw value).
constexpr std::int32_t roundedUp[] = {31935, 32191, 32447, 32703};

// fraction x magnitude rounded to a 64-bit significand (nearest, ties to even)
// and truncated toward zero, for a fraction above 0 (a normal double).
std::int64_t extendedProduct(double fraction, std::uint64_t magnitude) {
    const auto bits = copyBits<std::uint64_t>(fraction);
    const std::uint64_t significand = (bits & (hiddenBit - 1)) | hiddenBit;
    int exponent = static_cast<int>(bits >> 52) - exponentBias - 52;
    Wide product = roundToBits(Wide{significand} * magnitude, exponent, 64);
    if (exponent >= 0) {
        product <<= exponent;
    } else if (exponent > -128) {
        product >>= -exponent;
    } else {
        product = 0;
    }
    return static_cast<std::int64_t>(product);
}

}  // namespace

double Random::extendedFractionOf(std::int32_t k) {
    int exponent = reciprocalExponent;
    const auto raw = static_cast<std::uint64_t>(k & 0x7FFF);
    const Wide extended = roundToBits(Wide{raw} * reciprocalSignificand, exponent, 64);
    const Wide nearest = roundToBits(extended, exponent, 53);
    return toDouble(static_cast<std::uint64_t>(nearest), exponent);
}

double Random::fractionOf(std::int32_t k) {
    const std::int32_t raw = k & 0x7FFF;
    // Division is correctly rounded, so this is the double nearest to k / 32767.
    const double nearest = raw / 32767.0;
    for (const std::int32_t up : roundedUp) {
        if (raw == up) {
            return std::nextafter(nearest, 2.0);
        }
    }
    return nearest;
}

std::int32_t Random::scaledOfAny(std::int32_t k, std::int32_t n) {
    const auto raw = static_cast<std::uint64_t>(k & 0x7FFF);
    if (raw == 0 || n == 0) {
        return 0;
    }
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(n))
              : static_cast<std::uint64_t>(n);
    // The extended product of fractionOf(k) and |n| lies within 2^-21 of
    // k |n| / 32767 (the fraction is within 2^-53 of k / 32767, |n| is at most
    // 2^31, and the rounding to 64 bits adds below 2^-33). Unless k |n| is a
    // multiple of 32767, that quotient lies at least 1/32767 from every
    // integer, so truncation gives its integer part. At a multiple, the
    // rounding decides, and the product is formed in full.
    const std::uint64_t product = raw * magnitude;
    const std::int64_t whole = product % 32767 != 0 ? static_cast<std::int64_t>(product / 32767)
                                                    : extendedProduct(fractionOf(k), magnitude);
    return static_cast<std::int32_t>(n < 0 ? -whole : whole);
}

}  // namespace torvane
