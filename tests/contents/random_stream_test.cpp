// The contents' random stream: SplitMix64 of the seed that the number and
// the level make, and its draws below a bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "contents/random_stream.h"

namespace torvane::contents {
namespace {

// Pins the random stream to fixed numbers, because the same seed must give the same draws. The
// tests go from the raw outputs and the seed computation to the independence of streams and the
// draws below a bound.
TEST(RandomStream, IsSplitMix64OfItsSeed) {
    // SplitMix64's own first outputs from seed 0.
    RandomStream zero = RandomStream::fromSeed(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(zero.next(), 0x06C45D188009454Full);

    // The expected seeds are 0x5EED5EED5EED5EED xor (number * 256 + level): for 12 and 3 that is
    // xor 0x0C03, giving ...52EE. The last row shows -1 entering as 32 unsigned bits, without sign
    // extension.
    const struct {
        std::int32_t number;
        int level;
        std::uint64_t seed;
    } rows[] = {{1, 1, 0x5EED5EED5EED5FECull},
                {12, 3, 0x5EED5EED5EED52EEull},
                {2147483647, 10, 0x5EED5E92A112A1E7ull},
                {-1, 1, 0x5EED5E12A112A1ECull}};
    for (const auto& row : rows) {
        EXPECT_EQ(RandomStream::seedOf(row.number, row.level), row.seed) << row.number;
        RandomStream stream(row.number, row.level);
        RandomStream same = RandomStream::fromSeed(row.seed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(stream.next(), same.next()) << row.number << " draw " << i;
        }
    }
}

TEST(RandomStream, NumberAndLevelEachMakeAStreamOfTheirOwn) {
    std::set<std::uint64_t> first;
    // 256 and 257 would repeat other streams if just the number's low byte counted.
    for (std::int32_t number : {1, 2, 256, 257}) {
        for (int level = 1; level <= 10; ++level) {
            first.insert(RandomStream(number, level).next());
        }
    }
    EXPECT_EQ(first.size(), 40u);
}

TEST(RandomStream, DrawsBelowABoundReachEveryValueAndNoOther) {
    RandomStream stream(42, 1);
    for (const std::uint32_t bound : {1u, 2u, 6u, 37u}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t value = stream.below(bound);
            ASSERT_LT(value, bound);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), bound) << bound;
    }
    EXPECT_EQ(stream.below(0), 0u);
    // The draw's upper 32 bits are scaled by the bound and the upper half is kept, here
    // 0xE220A838.
    EXPECT_EQ(RandomStream::fromSeed(0).below(0xFFFFFFFFu), 0xE220A839u * 0xFFFFFFFFull >> 32);
}

}  // namespace
}  // namespace torvane::contents
