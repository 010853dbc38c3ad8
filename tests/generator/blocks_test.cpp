#include "generator/blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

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

// Both orders of block bits number every block once, and visiting a set's
// bits from the lowest visits its blocks column by column or row by row.
TEST(BlockBitsTest, BitsVisitBlocksInTheTablesOrders) {
    std::vector<int> byColumn;
    std::vector<int> byRow;
    BlockBits every = 0;
    for (std::int32_t c = 0; c < blockColumns; ++c) {
        for (std::int32_t r = 0; r < blockRows; ++r) {
            const Block b{c, r};
            EXPECT_EQ(blockOfColumnBit(columnBit(b)).c, c);
            EXPECT_EQ(blockOfColumnBit(columnBit(b)).r, r);
            EXPECT_EQ(blockOfRowBit(rowBit(b)).c, c);
            EXPECT_EQ(blockOfRowBit(rowBit(b)).r, r);
            every |= BlockBits{1} << rowBit(b);
        }
    }
    EXPECT_EQ(every, (BlockBits{1} << 48) - 1);
    forEachBit(every, [&](int bit) {
        const Block b = blockOfRowBit(bit);
        byRow.push_back(b.r * 10 + b.c);
        byColumn.push_back(columnBit(b));
    });
    EXPECT_TRUE(std::is_sorted(byRow.begin(), byRow.end()));
    ASSERT_EQ(byRow.size(), 48u);
    // Row by row, the column order jumps by a column's 8 blocks.
    EXPECT_EQ(byColumn[0], 0);
    EXPECT_EQ(byColumn[1], 8);
    EXPECT_EQ(byColumn[6], 1);
    std::vector<int> visited;
    forEachBit(0b100101, [&](int bit) { visited.push_back(bit); });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 5}));
    forEachBit(0, [&](int) { ADD_FAILURE() << "an empty set visits nothing"; });
    forEachBit(BlockBits{1} << 63, [&](int bit) { EXPECT_EQ(bit, 63); });
}

}  // namespace
}  // namespace torvane
