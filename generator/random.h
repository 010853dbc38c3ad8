// Random: the generator's seeded random source. Every Random draws from a
// RandomState, the shared linear congruential generator word; the Random
// objects of one generation share one state, so draws through any of them
// advance the same sequence, and constructing one restarts it. A map's whole
// sequence therefore starts from its number. Each generation owns its state,
// so generations on different threads never meet.
#pragma once

#include <cstdint>

namespace torvane {

// The shared generator state: one unsigned 32-bit word, and the number of raw
// draws made from it (so that a caller can count the draws of one map).
struct RandomState {
    std::uint32_t word = 0;
    std::uint64_t draws = 0;
};

// A limit for a fraction() test, known when the program is compiled: the
// raw draws whose fraction lies below it and those whose fraction lies at or
// below it are the first `below` and the first `atMost` raw values, because
// fractionOf never decreases as the raw value grows. Worked out from the
// nearest doubles, so a limit must lie below the first raw value where
// fractionOf rounds up instead (31935); a larger one does not compile.
class FractionLimit {
  public:
    // Implicit, so that a literal limit converts where a test takes one.
    consteval FractionLimit(double limit)
        : below(firstRawFrom(limit, false)), atMost(firstRawFrom(limit, true)) {
        if (!(limit < 31935 / 32767.0)) {
            throw "a fraction limit must lie below the raw values that round up";
        }
    }

    std::int32_t below;   // raw values k with fractionOf(k) < limit: 0 to below - 1
    std::int32_t atMost;  // raw values k with fractionOf(k) <= limit: 0 to atMost - 1

  private:
    // The first raw value whose nearest fraction is above the limit (or at
    // least the limit, unless `orEqual`), by bisection.
    static consteval std::int32_t firstRawFrom(double limit, bool orEqual) {
        std::int32_t lo = 0;
        std::int32_t hi = 32768;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            const double value = mid / 32767.0;
            if (orEqual ? value > limit : value >= limit) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }
};

class Random {
  public:
    // Seeds the shared state with the seed. A seed of 0 stands for the calendar
    // time in whole seconds, and `seed` then holds that reading.
    Random(RandomState& shared, std::int32_t seed);

    // The seed after the clock substitution; nothing reads it afterwards.
    std::int32_t seed;

    // One raw draw k, 0 to 32767, returned as k / 32767 (see fractionOf).
    double fraction() { return fractionOf(rawDraw()); }
    // One raw draw, tested as fraction() < limit and fraction() > limit test
    // it, without forming the fraction.
    bool fractionBelow(FractionLimit limit) { return rawDraw() < limit.below; }
    bool fractionAbove(FractionLimit limit) { return rawDraw() >= limit.atMost; }
    // One raw draw, as fraction() times n truncated toward zero (see scaledOf).
    std::int32_t scaled(std::int32_t n) { return scaledOf(rawDraw(), n); }

    // The raw draw itself: advances the shared state and returns bits 16 to 30
    // of the new word. Every fraction(), fractionBelow(), fractionAbove() and
    // scaled() makes exactly one.
    std::int32_t rawDraw() { return rawDrawFrom(*shared); }
    // The same step on `state`: the one rule of the sequence.
    static std::int32_t rawDrawFrom(RandomState& state) {
        state.word = state.word * multiplier + increment;
        ++state.draws;
        return static_cast<std::int32_t>((state.word >> 16) & 0x7FFF);
    }

    // k times the 80-bit extended constant nearest to 1/32767, rounded to a 64-bit
    // significand and then to the nearest double, both to nearest with ties to
    // even. Equals the double nearest to k / 32767 except at k = 31935, 32191,
    // 32447 and 32703, where it is the next double above; 32767 gives 1.0.
    // Worked out as that nearest double and the four exceptions.
    static double fractionOf(std::int32_t k);
    // The same, worked out by the two roundings themselves (what the four
    // exceptions of fractionOf come from).
    static double extendedFractionOf(std::int32_t k);
    // fractionOf(k) times n, rounded to a 64-bit significand (nearest, ties to
    // even), truncated toward zero. Integer arithmetic gives the same except
    // where k |n| is a multiple of 32767; only there is the product formed.
    static std::int32_t scaledOf(std::int32_t k, std::int32_t n) {
        // The generator's n are small and positive: the integer quotient, here,
        // unless k n is a multiple of 32767 (see scaledOfAny).
        const auto raw = static_cast<std::uint32_t>(k & 0x7FFF);
        if (n > 0 && n < 65536) {
            const std::uint32_t product = raw * static_cast<std::uint32_t>(n);
            const std::uint32_t whole = product / 32767;
            if (product != whole * 32767) {
                return static_cast<std::int32_t>(whole);
            }
        }
        return scaledOfAny(k, n);
    }
    // scaledOf for every k and n.
    static std::int32_t scaledOfAny(std::int32_t k, std::int32_t n);

  private:
    friend class LocalDraws;
    static constexpr std::uint32_t multiplier = 22695477;  // 0x15A4E35
    static constexpr std::uint32_t increment = 1;

    RandomState* shared;
};

// The draws of a stretch of code that makes every draw of its stretch through
// this object: they come from a copy of the shared state, which the compiler
// can keep in registers (the shared state is reached through a pointer, so
// it is stored and loaded again around every store that might reach it), and
// the copy is put back when the object goes. The draws and the state left are
// the same as the Random's own.
class LocalDraws {
  public:
    explicit LocalDraws(Random& random) : home(*random.shared), state(*random.shared) {}
    LocalDraws(const LocalDraws&) = delete;
    LocalDraws& operator=(const LocalDraws&) = delete;
    ~LocalDraws() { home = state; }

    std::int32_t scaled(std::int32_t n) { return Random::scaledOf(Random::rawDrawFrom(state), n); }

  private:
    RandomState& home;
    RandomState state;
};

}  // namespace torvane
