// The golden catalogue: the digest of every map it lists, made again and
// compared line by line. It guards the maps that the figure tests verified;
// when a change is meant to alter maps, regenerate it and say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/map_catalogue.h"
#include "digest/sha256.h"
#include "dump/map_dump.h"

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

// The lines of the listed maps, made one of two ways: digests of the whole
// dump text, or of the dump hashed piece by piece as it is written.
std::vector<std::string> madeLines(const std::vector<std::int32_t>& numbers, bool inPieces) {
    std::vector<std::string> made;
    const auto count = static_cast<std::int64_t>(numbers.size());
    const auto numberAt = [&](std::int64_t i) { return numbers[static_cast<std::size_t>(i)]; };
    const int threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    const auto emit = [&](const std::string& line) { made.push_back(line); };
    if (inPieces) {
        catalogueMaps(
            count, numberAt, threads,
            [](std::int32_t number, const kvDraw& draw, std::uint64_t draws) {
                return std::to_string(number) + ' ' + digest::dumpSha256Hex(draw, draws) + '\n';
            },
            emit);
    } else {
        catalogueMaps(
            count, numberAt, threads,
            [](std::int32_t number, const std::string& dump) {
                return std::to_string(number) + ' ' + digest::sha256Hex(dump) + '\n';
            },
            emit);
    }
    return made;
}

TEST(GoldenCatalogueTest, EveryListedMapIsUnchanged) {
    const std::vector<std::string> golden = catalogueLines();
    const std::vector<std::int32_t> numbers = catalogueNumbers();
    ASSERT_EQ(golden.size(), numbers.size())
        << "tests/generator/data/catalogue.txt is missing or incomplete; run " << regenerate;
    for (const bool inPieces : {false, true}) {
        SCOPED_TRACE(inPieces ? "hashed piece by piece" : "hashed as a whole text");
        const std::vector<std::string> made = madeLines(numbers, inPieces);
        ASSERT_EQ(made.size(), numbers.size());
        int differing = 0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (made[i] != golden[i] && ++differing <= 5) {
                ADD_FAILURE() << "map " << numbers[i] << " changed:\n  golden " << golden[i]
                              << "  now    " << made[i];
            }
        }
        EXPECT_EQ(differing, 0) << differing << " of " << numbers.size()
                                << " maps differ from the golden catalogue. If the change is "
                                   "meant to alter maps, regenerate it with: "
                                << regenerate;
    }
}

}  // namespace
}  // namespace torvane
