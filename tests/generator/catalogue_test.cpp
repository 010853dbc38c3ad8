// The golden catalogue: the digest of every map it lists, made again and
// compared line by line. It guards the maps that the figure tests verified;
// when a change is meant to alter maps, regenerate it and say so.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "digest/sha256.h"
#include "generator/map_dump.h"

namespace torvane {
namespace {

const char* const regenerate = "bash scripts/make-catalogue.sh";

std::vector<std::string> catalogueLines() {
    std::ifstream in(TORVANE_SOURCE_DIR "/tests/generator/data/catalogue.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line + '\n');
    }
    return lines;
}

// 1 to 1000, then every 1000th number on to 1000001.
std::vector<std::int32_t> catalogueNumbers() {
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= 1000; ++n) {
        numbers.push_back(n);
    }
    for (std::int32_t n = 1001; n <= 1000001; n += 1000) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(GoldenCatalogueTest, EveryListedMapIsUnchanged) {
    const std::vector<std::string> golden = catalogueLines();
    const std::vector<std::int32_t> numbers = catalogueNumbers();
    ASSERT_EQ(golden.size(), numbers.size())
        << "tests/generator/data/catalogue.txt is missing or incomplete; run " << regenerate;
    std::vector<std::string> made;
    catalogueMaps(
        static_cast<std::int64_t>(numbers.size()),
        [&](std::int64_t i) { return numbers[static_cast<std::size_t>(i)]; },
        static_cast<int>(std::max(2u, std::thread::hardware_concurrency())),
        [](std::int32_t number, const std::string& dump) {
            return std::to_string(number) + ' ' + digest::sha256Hex(dump) + '\n';
        },
        [&](const std::string& line) { made.push_back(line); });
    int differing = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (made[i] != golden[i] && ++differing <= 5) {
            ADD_FAILURE() << "map " << numbers[i] << " changed:\n  golden " << golden[i]
                          << "  now    " << made[i];
        }
    }
    EXPECT_EQ(differing, 0) << differing << " of " << numbers.size()
                            << " maps differ from the golden catalogue. If the change is meant "
                               "to alter maps, regenerate it with: "
                            << regenerate;
}

}  // namespace
}  // namespace torvane
