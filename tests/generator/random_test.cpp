#include "generator/random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "map_state.h"

namespace torvane {
namespace {

using testing::nextRawDraw;

TEST(RandomTest, SeedOneGivesTheKnownRawValues) {
    RandomState state;
    Random random(state, 1);
    EXPECT_EQ(random.seed, 1);
    EXPECT_EQ(state.word, 1u);
    std::vector<int> raw;
    for (int i = 0; i < 8; ++i) {
        raw.push_back(random.rawDraw());
        if (i == 0) {
            EXPECT_EQ(state.word, 0x15A4E36u);
        }
    }
    EXPECT_EQ(raw, (std::vector<int>{346, 130, 10982, 1090, 11656, 7117, 17595, 6415}));
    Random again(state, 1);
    EXPECT_EQ(again.fraction(), 0.010559404278695029);
}

// Draws made through a LocalDraws are the Random's own: the same values, and
// the same state and count left behind, for several seeds and limits.
TEST(RandomTest, LocalDrawsAreTheSharedSequence) {
    for (const std::int32_t seed : {1, 42, -7, INT32_MAX, INT32_MIN}) {
        RandomState shared;
        Random random(shared, seed);
        RandomState alone;
        Random reference(alone, seed);
        random.rawDraw();
        reference.rawDraw();
        {
            LocalDraws draws(random);
            for (const std::int32_t n : {6, 8, 8, 2, 1, 32767, 65535, 3}) {
                EXPECT_EQ(draws.scaled(n), reference.scaled(n)) << seed << " " << n;
            }
        }
        EXPECT_EQ(shared.word, alone.word) << seed;
        EXPECT_EQ(shared.draws, alone.draws) << seed;
        EXPECT_EQ(random.rawDraw(), reference.rawDraw()) << seed;
    }
}

struct LayoutDraws {
    const char* name;
    std::int32_t seed;
    int raw[3];
    int scaled[3];  // scaled(6), scaled(8), scaled(8)
};

class RandomLayoutTest : public ::testing::TestWithParam<LayoutDraws> {};

TEST_P(RandomLayoutTest, FirstThreeDrawsOfPlacement) {
    const LayoutDraws& row = GetParam();
    RandomState state;
    Random random(state, row.seed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(random.rawDraw(), row.raw[i]) << "draw " << i;
    }
    Random again(state, row.seed);
    EXPECT_EQ(again.scaled(6), row.scaled[0]);
    EXPECT_EQ(again.scaled(8), row.scaled[1]);
    EXPECT_EQ(again.scaled(8), row.scaled[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomLayoutTest,
    ::testing::Values(LayoutDraws{"seed2", 2, {692, 32682, 21834}, {0, 7, 5}},
                      LayoutDraws{"seed42", 42, {14544, 24056, 29925}, {2, 5, 7}},
                      LayoutDraws{"seed1000001", 1000001, {13618, 18843, 7363}, {2, 4, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(RandomTest, BothEndsOfTheRawRange) {
    EXPECT_EQ(Random::fractionOf(0), 0.0);
    EXPECT_EQ(Random::fractionOf(32767), 1.0);
    EXPECT_EQ(Random::scaledOf(32767, 6), 6);
    EXPECT_EQ(Random::scaledOf(32767, 8), 8);
    EXPECT_EQ(Random::scaledOf(0, 6), 0);
    EXPECT_EQ(Random::scaledOf(0, 8), 0);
}

TEST(RandomTest, FractionsAroundTheThresholdsOtherOperationsUse) {
    struct Row {
        int k;
        double value;
    };
    for (const Row& row : {Row{16383, 0.499984740745262}, Row{16384, 0.500015259254738},
                           Row{26213, 0.7999816888943144}, Row{26214, 0.8000122074037904}}) {
        EXPECT_NEAR(Random::fractionOf(row.k), row.value, 1e-15) << "k = " << row.k;
    }
    EXPECT_LT(Random::fractionOf(16383), 0.5);
    EXPECT_GT(Random::fractionOf(16384), 0.5);
    EXPECT_LT(Random::fractionOf(26213), 0.8);
    EXPECT_GE(Random::fractionOf(26214), 0.8);
}

// Division of two doubles is correctly rounded, so k / 32767.0 is the double
// nearest to k / 32767.
TEST(RandomTest, FractionIsTheNearestDoubleExceptAtFourValues) {
    const std::vector<int> above = {31935, 32191, 32447, 32703};
    std::vector<int> differing;
    for (int k = 0; k <= 32767; ++k) {
        const double nearest = k / 32767.0;
        const double f = Random::fractionOf(k);
        if (f != nearest) {
            differing.push_back(k);
            EXPECT_EQ(f, std::nextafter(nearest, 2.0)) << "k = " << k;
        }
    }
    EXPECT_EQ(differing, above);
}

TEST(RandomTest, FractionIsTheExtendedProductForEveryRawValue) {
    for (int k = 0; k <= 32767; ++k) {
        ASSERT_EQ(Random::fractionOf(k), Random::extendedFractionOf(k)) << "k = " << k;
    }
}

// Exact comparison of the double f with k / 32767: f = m x 2^e.
int compareWithQuotient(double f, int k) {
    int e = 0;
    const double unit = std::frexp(f, &e);
    const auto m = static_cast<unsigned long long>(std::ldexp(unit, 53));
    e -= 53;  // f = m x 2^e, e < 0 for every fraction below 1
    __extension__ typedef unsigned __int128 Wide;
    const Wide left = Wide{m} * 32767;
    const Wide right = Wide{static_cast<unsigned long long>(k)} << -e;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// The integer rule of scaled(n): floor(k n / 32767), one less where k n is an
// exact multiple of 32767 and the fraction lies below k / 32767.
std::int64_t scaledByRule(int k, std::int64_t n) {
    if (n < 0) {
        return -scaledByRule(k, -n);
    }
    const std::int64_t product = k * n;
    std::int64_t result = product / 32767;
    if (product % 32767 == 0 && k != 0 && k != 32767 &&
        compareWithQuotient(Random::fractionOf(k), k) < 0) {
        --result;
    }
    return result;
}

TEST(RandomTest, ScaledFollowsTheIntegerRuleForEveryRawValue) {
    // Plain values, multiples of the prime factors 7, 31 and 151 of 32767, and
    // both sides of 65536, where the product stops fitting in 31 bits.
    const std::int32_t ns[] = {1,     2,     3,   5,   6,    8,          10,       7,     14,
                               31,    62,    151, 217, 1057, 4681,       32767,    65534, 1000,
                               65535, 65536, -7,  -6,  -8,   2147483647, INT32_MIN};
    for (const std::int32_t n : ns) {
        for (int k = 0; k <= 32767; ++k) {
            ASSERT_EQ(Random::scaledOf(k, n), scaledByRule(k, n)) << "k = " << k << ", n = " << n;
        }
    }
}

TEST(RandomTest, ScaledOfTheSmallestNegativeN) {
    EXPECT_EQ(Random::scaledOf(32767, INT32_MIN), INT32_MIN);
    EXPECT_EQ(Random::scaledOf(0, INT32_MIN), 0);
}

TEST(RandomTest, ScaledBySevenAtExactMultiples) {
    struct Row {
        int k;
        int result;
    };
    for (const Row& row :
         {Row{4681, 0}, Row{9362, 1}, Row{14043, 2}, Row{18724, 3}, Row{28086, 5}, Row{23405, 5}}) {
        EXPECT_EQ(Random::scaledOf(row.k, 7), row.result) << "k = " << row.k;
    }
}

TEST(RandomTest, ScaledByZeroAndNegativeN) {
    for (int k : {0, 1, 4681, 16384, 32767}) {
        EXPECT_EQ(Random::scaledOf(k, 0), 0);
        EXPECT_EQ(Random::scaledOf(k, -7), -Random::scaledOf(k, 7)) << "k = " << k;
    }
}

// For n not divisible by 7, 31 or 151 plain double arithmetic gives the same.
TEST(RandomTest, LayoutDrawsMatchDoubleArithmetic) {
    for (int n : {2, 6, 8}) {
        for (int k = 0; k <= 32767; ++k) {
            ASSERT_EQ(Random::scaledOf(k, n), static_cast<int>(k / 32767.0 * n)) << k << ' ' << n;
        }
    }
}

// Where long double is the 80-bit extended format (x86), its ordinary
// arithmetic is an independent oracle for both products.
TEST(RandomTest, MatchesExtendedPrecisionWhereThePlatformHasIt) {
    if constexpr (LDBL_MANT_DIG != 64) {
        GTEST_SKIP() << "long double has " << LDBL_MANT_DIG << " significand bits here";
    } else {
        const long double c = std::ldexp(static_cast<long double>(0x8001000200040008ULL), -78);
        for (int k = 0; k <= 32767; ++k) {
            const volatile long double product = k * c;
            const double f = static_cast<double>(product);
            ASSERT_EQ(Random::fractionOf(k), f) << "k = " << k;
            for (int n : {2, 6, 7, 8, 31, 151, 1000, -7}) {
                const volatile long double scaled = f * static_cast<long double>(n);
                ASSERT_EQ(Random::scaledOf(k, n), static_cast<std::int32_t>(scaled))
                    << "k = " << k << ", n = " << n;
            }
        }
    }
}

TEST(RandomTest, ConstructingAnotherSourceRestartsTheSharedSequence) {
    RandomState state;
    Random first(state, 5);
    first.fraction();
    Random second(state, 7);
    const double next = first.fraction();
    Random third(state, 7);
    EXPECT_EQ(next, Random::fractionOf(third.rawDraw()));
}

TEST(RandomTest, EachFractionOrScaledIsOneRawDraw) {
    RandomState state;
    Random random(state, 9);
    random.fraction();
    random.scaled(8);
    random.scaled(0);
    EXPECT_EQ(state.draws, 3u);
}

TEST(RandomTest, SeedZeroUsesTheClock) {
    const auto before = static_cast<std::int32_t>(std::time(nullptr));
    RandomState state;
    Random a(state, 0);
    const auto after = static_cast<std::int32_t>(std::time(nullptr));
    EXPECT_NE(a.seed, 0);
    EXPECT_GE(a.seed, before);
    EXPECT_LE(a.seed, after);
    const int firstOfA = a.rawDraw();
    Random b(state, 0);
    if (b.seed == a.seed) {  // the same second: the same sequence
        EXPECT_EQ(b.rawDraw(), firstOfA);
    }
}

// The raw comparisons stand for fraction() < limit and fraction() > limit at
// every raw value: the limits the generator uses, limits that equal one
// raw value's fraction exactly (where below and at-most differ), the smallest
// and the largest limits allowed, and one below every fraction.
TEST(RandomTest, FractionTestsAgreeWithTheFractionAtEveryRawValue) {
    struct Row {
        double limit;
        FractionLimit bound;
    };
    constexpr double exact = 16384 / 32767.0;
    constexpr double lastAllowed = 31934 / 32767.0;
    const Row rows[] = {
        {0.5, 0.5},   {0.8, 0.8},   {exact, exact},   {1 / 32767.0, 1 / 32767.0},
        {0.0, 0.0},   {-1.0, -1.0}, {1e-300, 1e-300}, {lastAllowed, lastAllowed},
        {0.97, 0.97},
    };
    for (const Row& row : rows) {
        RandomState state;
        Random random(state, 1);
        for (int k = 0; k <= 32767; ++k) {
            const bool below = Random::fractionOf(k) < row.limit;
            const bool above = Random::fractionOf(k) > row.limit;
            nextRawDraw(state, k);
            ASSERT_EQ(random.fractionBelow(row.bound), below) << row.limit << " at k = " << k;
            nextRawDraw(state, k);
            ASSERT_EQ(random.fractionAbove(row.bound), above) << row.limit << " at k = " << k;
        }
    }
    // Each is one raw draw, as fraction() is.
    RandomState state;
    Random random(state, 9);
    random.fractionBelow(0.8);
    random.fractionAbove(0.5);
    EXPECT_EQ(state.draws, 2u);
    // Exactly at a raw value's fraction, the two bounds stand one apart.
    constexpr FractionLimit atExact = exact;
    EXPECT_EQ(atExact.below, 16384);
    EXPECT_EQ(atExact.atMost, 16385);
}

TEST(RandomTest, ForcedNextRawDraw) {
    RandomState state;
    Random random(state, 1);
    for (int k : {0, 1, 16383, 16384, 26213, 32767}) {
        nextRawDraw(state, k);
        EXPECT_EQ(random.rawDraw(), k);
    }
}

// Sources on different states never meet, on one thread or on two.
TEST(RandomTest, EachStateIsASequenceOfItsOwn) {
    RandomState mineState;
    RandomState oursState;
    Random mine(mineState, 1);
    Random ours(oursState, 2);
    EXPECT_EQ(ours.rawDraw(), 692);
    int other = -1;
    std::thread([&other] {
        RandomState theirsState;
        Random theirs(theirsState, 2);
        other = theirs.rawDraw();
    }).join();
    EXPECT_EQ(other, 692);
    EXPECT_EQ(mine.rawDraw(), 346);
    EXPECT_EQ(ours.rawDraw(), 32682);
}

}  // namespace
}  // namespace torvane
