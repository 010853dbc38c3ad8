#include "generator/blocks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace torvane {
namespace {

TEST(BlockTableTest, CheckedAndUncheckedReachTheSameBlock) {
    BlockCounts counts;
    counts[{5, 7}] = 3;
    counts.at({0, 1}) = 4;
    EXPECT_EQ(counts.at({5, 7}), 3);
    EXPECT_EQ((counts[{0, 1}]), 4);
    // Column by column: (0, 1) is the second value, (5, 7) the last.
    EXPECT_EQ(counts.values[1], 4);
    EXPECT_EQ(counts.values.back(), 3);
}

TEST(BlockTableTest, AtNamesTheBlockAndTheLayout) {
    const BlockCounts counts;
    for (const Block outside : {Block{6, 0}, Block{0, 8}, Block{-1, 3}, Block{2, -1}}) {
        try {
            (void)counts.at(outside);
            ADD_FAILURE() << "no error for (" << outside.c << ", " << outside.r << ")";
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()),
                      "BlockTable::at: block (" + std::to_string(outside.c) + ", " +
                          std::to_string(outside.r) + ") is outside the layout of 6 by 8 blocks");
        }
    }
}

}  // namespace
}  // namespace torvane
