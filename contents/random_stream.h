// The random stream of a dungeon's contents: SplitMix64, seeded from the
// dungeon number and the level. It is a stream of its own, apart from the
// map's random source, so stocking a map never changes a stroke of it, and
// the same number and level stock the same way on every machine (64-bit
// unsigned arithmetic only, which wraps by definition).
//
// The seed is number * 2^8 + level, xor 0x5EED5EED5EED5EED. Each draw adds
// 0x9E3779B97F4A7C15 to the state and returns the state mixed by
//   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//   z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//   z =  z ^ (z >> 31).
// A draw below n (1 <= n < 2^32) is the draw's high 32 bits times n, shifted
// down by 32: every value from 0 to n - 1, with a bias below n / 2^32.
#pragma once

#include <cstdint>

namespace torvane::contents {

class RandomStream {
  public:
    RandomStream(std::int32_t number, int level) : state_(seedOf(number, level)) {}

    static constexpr std::uint64_t seedOf(std::int32_t number, int level) {
        return ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) << 8) |
                static_cast<std::uint64_t>(static_cast<std::uint8_t>(level))) ^
               0x5EED5EED5EED5EEDull;
    }
    // A stream from a seed of one's own: the plain SplitMix64 of that seed.
    static RandomStream fromSeed(std::uint64_t seed) { return RandomStream(seed); }

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number from 0 to n - 1; 0 when n is 0.
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
    }

    // True `chance` times in `outOf`.
    bool chance(std::uint32_t chance, std::uint32_t outOf) { return below(outOf) < chance; }

  private:
    explicit RandomStream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t state_;
};

}  // namespace torvane::contents
