#include "generator/map_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {
namespace {

TEST(MapDumpTest, EveryCommandKindInItsLineFormat) {
    const auto draw = std::make_unique<kvDraw>();
    const int white = draw->addColor(255, 255, 255);
    const int tan = draw->addColor(240, 180, 120);
    draw->addLine(10, 20, 30, 40, tan, 17);
    draw->addBox(-1, 0, 40000, 7, white);
    draw->addPixel(11, 20, tan);
    draw->addText(26, 1, "a credit line, with spaces", white);
    draw->addText(360, 668, "", tan);
    EXPECT_EQ(dumpText(*draw, 189),
              "color 0 255 255 255\n"
              "color 1 240 180 120\n"
              "move 10 20 1\n"
              "line 30 40 1 17\n"
              "move -1 0 0\n"
              "box -25536 7 0\n"
              "pixel 11 20 1\n"
              "text 26 1 0 0 a credit line, with spaces\n"
              "text 360 668 1 1 \n"
              "draws 189\n");
}

TEST(MapDumpTest, AnEmptyListIsItsDrawsLine) {
    const auto draw = std::make_unique<kvDraw>();
    EXPECT_EQ(dumpText(*draw, 0), "draws 0\n");
}

TEST(MapDumpTest, AnUnknownCodeStaysVisible) {
    const auto draw = std::make_unique<kvDraw>();
    draw->addPixel(1, 2, 3);
    draw->code[0] = 3;
    EXPECT_EQ(dumpText(*draw, 0), "code 3 1 2 3\ndraws 0\n");
}

TEST(MapDumpTest, MapOfNumberOne) {
    const std::string text = dumpMap(1, "kvDun1.gif");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11 + 9287 + 1);
    EXPECT_EQ(text.substr(0, 20), "color 0 255 255 255\n");
    EXPECT_TRUE(text.ends_with("\ntext 360 668 2 40 kvDun1.gif\ndraws 189\n"))
        << text.substr(text.size() - 80);
    EXPECT_EQ(defaultMapName(1), "kvDun1.gif");
    EXPECT_EQ(defaultMapName(2147483647), "kvDun2147483647.gif");
}

TEST(MapDumpTest, TheNameIsTheOnlyDifference) {
    std::string a = dumpMap(5, "kvDun5.gif");
    const std::string b = dumpMap(5, "another name");
    a.replace(a.find("kvDun5.gif"), 10, "another name");
    EXPECT_EQ(a, b);
}

TEST(CatalogueTest, LinesComeInOrderWhateverTheThreads) {
    const std::vector<std::int32_t> numbers = {7, 3, 1000001, 1, 42, 2, 9, 11, 5};
    for (int threads : {1, 3, 16}) {
        std::vector<std::string> lines;
        catalogueMaps(
            static_cast<std::int64_t>(numbers.size()),
            [&](std::int64_t i) { return numbers[static_cast<std::size_t>(i)]; }, threads,
            [](std::int32_t number, const std::string& dump) {
                return std::to_string(number) + ' ' + std::to_string(dump.size());
            },
            [&](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), numbers.size()) << threads;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const std::string dump = dumpMap(numbers[i], defaultMapName(numbers[i]).c_str());
            EXPECT_EQ(lines[i], std::to_string(numbers[i]) + ' ' + std::to_string(dump.size()))
                << threads << " threads, line " << i;
        }
    }
}

TEST(CatalogueTest, AFailureOnAnyThreadReachesTheCaller) {
    std::atomic<int> emitted{0};
    EXPECT_THROW(catalogueMaps(
                     500, [](std::int64_t i) { return static_cast<std::int32_t>(i + 1); }, 4,
                     [](std::int32_t number, const std::string&) -> std::string {
                         if (number == 77) {
                             throw std::runtime_error("map 77");
                         }
                         return {};
                     },
                     [&](const std::string&) { ++emitted; }),
                 std::runtime_error);
    // The batch holding 77 is never emitted.
    EXPECT_LT(emitted.load(), 77);
}

TEST(CatalogueTest, NothingToMake) {
    int calls = 0;
    catalogueMaps(
        0, [](std::int64_t) { return 1; }, 4,
        [&](std::int32_t, const std::string&) { return std::to_string(++calls); },
        [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace torvane
