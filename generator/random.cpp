#include "generator/random.h"

#include <array>
#include <bit>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace torvane {

namespace {

// The products below need up to 85 bits; GCC and Clang provide this type on
// every 64-bit target. (Not relying on long double: it is the 80-bit format on
// x86 only.)
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint32_t multiplier = 22695477;  // 0x15A4E35
constexpr std::uint32_t increment = 1;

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

std::int32_t Random::rawDraw() {
    shared->word = shared->word * multiplier + increment;
    ++shared->draws;
    return static_cast<std::int32_t>((shared->word >> 16) & 0x7FFF);
}

double Random::fraction() {
    return fractionOf(rawDraw());
}

std::int32_t Random::scaled(std::int32_t n) {
    return scaledOf(rawDraw(), n);
}

namespace {

double exactFraction(std::uint64_t raw) {
    int exponent = reciprocalExponent;
    const Wide extended = roundToBits(Wide{raw} * reciprocalSignificand, exponent, 64);
    const Wide nearest = roundToBits(extended, exponent, 53);
    return toDouble(static_cast<std::uint64_t>(nearest), exponent);
}

// Every map makes a couple of hundred draws; the 32768 possible fractions are
// worked out exactly once per process.
struct FractionTable {
    std::array<double, 32768> values;
    FractionTable() {
        for (std::uint64_t k = 0; k < values.size(); ++k) {
            values[k] = exactFraction(k);
        }
    }
};

}  // namespace

double Random::fractionOf(std::int32_t k) {
    static const FractionTable table;
    return table.values[static_cast<std::size_t>(k & 0x7FFF)];
}

std::int32_t Random::scaledOf(std::int32_t k, std::int32_t n) {
    const double f = fractionOf(k);
    if (f == 0.0 || n == 0) {
        return 0;
    }
    // f = significand x 2^exponent with a 53-bit integer significand; every
    // fraction but 0 is a normal double.
    const auto bits = copyBits<std::uint64_t>(f);
    const std::uint64_t significand = (bits & (hiddenBit - 1)) | hiddenBit;
    int exponent = static_cast<int>(bits >> 52) - exponentBias - 52;
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(n))
              : static_cast<std::uint64_t>(n);
    Wide product = roundToBits(Wide{significand} * magnitude, exponent, 64);
    // Truncation toward zero of a non-negative value; the result is at most |n|.
    if (exponent >= 0) {
        product <<= exponent;
    } else if (exponent > -128) {
        product >>= -exponent;
    } else {
        product = 0;
    }
    const auto whole = static_cast<std::int64_t>(product);
    return static_cast<std::int32_t>(n < 0 ? -whole : whole);
}

}  // namespace torvane
