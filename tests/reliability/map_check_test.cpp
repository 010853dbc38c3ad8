// The invariants of every map: a quick slice of the whole-range sweep, made on
// several threads at once, and the checker itself, shown to catch each kind of
// fault on a real map that has been damaged on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "check/map_check.h"
#include "dump/map_dump.h"

namespace torvane {
namespace {

// 1 to 2600 (among them 703, 708, 1145, 1361 and 1500, where a column draw of
// 6 or a row draw of 8 during placement names no block), the ends of the
// arrows' range and of the 32-bit range, and 400 numbers spread between them.
std::vector<std::int32_t> sliceNumbers() {
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= 2600; ++n) {
        numbers.push_back(n);
    }
    for (std::int32_t n : {1000000, 1000001, 1000002, 2147483646, 2147483647}) {
        numbers.push_back(n);
    }
    // The counter is 64 bits wide because the product passes the 32-bit range from i = 2 on.
    // Multiplying before dividing keeps the spread even: i = 1 gives 1000002 + 5366209 = 6366211,
    // and i = 399 gives 2142117437, still below the largest number listed above.
    for (std::int64_t i = 1; i < 400; ++i) {
        numbers.push_back(static_cast<std::int32_t>(1000002 + i * (2147483647 - 1000002) / 400));
    }
    return numbers;
}

TEST(SweepSlice, EveryMapOfTheSliceKeepsTheInvariantsOnSeveralThreadsAtOnce) {
    const std::vector<std::int32_t> numbers = sliceNumbers();
    // Guards the slice itself: an edit to sliceNumbers that loses one of these numbers fails here
    // instead of quietly shrinking the test.
    for (std::int32_t n : {1, 2, 42, 111, 703, 708, 1145, 1361, 1500, 1000001, 2147483647}) {
        ASSERT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
    }
    // Each thread makes maps with its own generator state; interleaved numbers
    // make sure neighbouring maps are made on different threads.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    // Guards failures, the one local that several threads write; numbers is only read while they
    // run.
    std::mutex lock;
    std::vector<std::string> failures;
    {
        // The enclosing block matters: a jthread joins in its destructor, so when the pool goes
        // out of scope every thread has finished, and failures can be read below without the lock.
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            // t is copied because the loop goes on changing it while the threads run; the other
            // locals outlive the pool and are taken by reference.
            pool.emplace_back([&, t] {
                // With 8 threads, thread 3 takes indexes 3, 11, 19 and so on, which are maps 4, 12
                // and 20.
                for (std::size_t i = t; i < numbers.size(); i += threads) {
                    if (auto failed = checkDungeon(numbers[i])) {
                        const std::lock_guard guard(lock);
                        failures.push_back(std::to_string(numbers[i]) + ": " + *failed);
                    }
                }
            });
        }
    }
    // Threads finish in no fixed order, so sorting gives the same report for the same failures.
    // The order is that of text, with 10 before 2.
    std::sort(failures.begin(), failures.end());
    std::string all;
    for (const std::string& f : failures) {
        all += f + '\n';
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " maps failed:\n" << all;
}

// The counts of whole maps that the generator's description gives.
TEST(SweepSlice, StatsCountThePlacementDrawsAndTheRooms) {
    // A roomsMade of -1 means that the count is not checked for that map. texts counts the
    // numbered rooms plus two texts for the sheet, so 41 texts mean 39 numbered rooms; map 1 makes
    // 40 rooms and still numbers 39.
    struct Row {
        std::int32_t number;
        std::uint64_t draws;
        std::int32_t roomsMade;
        std::int32_t texts;
    };
    for (const Row& row : {Row{1, 189, 40, 41}, Row{2, 189, 39, 41}, Row{42, 183, -1, 41},
                           Row{1000001, 173, -1, 36}}) {
        SCOPED_TRACE(row.number);
        const auto draw = std::make_unique<kvDraw>();
        GenerationStats stats;
        const std::string name = defaultMapName(row.number);
        makeDungeonWithStats(row.number, name.c_str(), *draw, stats);
        EXPECT_EQ(stats.placementDraws, 120u);
        EXPECT_EQ(stats.draws, row.draws);
        if (row.roomsMade >= 0) {
            EXPECT_EQ(stats.roomsMade, row.roomsMade);
        }
        EXPECT_EQ(stats.roomsNumbered + 2, row.texts);
        EXPECT_EQ(draw->textCount, row.texts);
    }
}

// A real map, then one fault put into it; the checker must name that fault.
struct Damage {
    // apply may change any of the three things checkMap is given: the drawing, the statistics or
    // the name it expects. name also becomes the test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::function<void(kvDraw&, GenerationStats&, std::string& mapName)> apply;
    const char* message;  // a part of the sentence that checkMap returns
};
// GoogleTest finds this by its name and argument types, and prints the damage's name instead of
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name;
}

// The index of the first command with the code, and of the first line.
int firstOf(const kvDraw& draw, int code) {
    for (int i = 0; i < draw.commandCount; ++i) {
        if (draw.code[i] == code) {
            return i;
        }
    }
    // Callers use the result as an index without testing it, so they may ask only for codes that
    // the undamaged map contains.
    return -1;
}

// GoogleTest builds a new fixture for each damage, so every case starts from a freshly made map 2
// and damages never add up.
class CheckerTest : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        mapName_ = defaultMapName(2);
        makeDungeonWithStats(2, mapName_.c_str(), *draw_, stats_);
        // The map has to pass before it is damaged, or a later complaint would prove nothing. A
        // fatal failure here keeps the test body from running.
        ASSERT_EQ(checkMap(*draw_, stats_, mapName_.c_str()), std::nullopt);
    }
    std::unique_ptr<kvDraw> draw_ = std::make_unique<kvDraw>();
    GenerationStats stats_;
    std::string mapName_;
};

TEST_P(CheckerTest, NamesTheFault) {
    const Damage& damage = GetParam();
    // Damaging a copy changes only the name the checker expects; the drawing keeps the name it was
    // made with.
    std::string name = mapName_;
    damage.apply(*draw_, stats_, name);
    const std::optional<std::string> failed = checkMap(*draw_, stats_, name.c_str());
    ASSERT_TRUE(failed.has_value()) << "the damage went unnoticed";
    EXPECT_NE(failed->find(damage.message), std::string::npos) << *failed;
}

// The indexes rely on how map 2 ends: grid dots 0 to 8335, then texts 39 and 40. So commandCount -
// 1 is the last text, commandCount - 3 is dot 8335, and commandCount - 2 - 8336 is dot 0. Texts 0
// to 38 are the room numbers, which makes texts[4] read 5. Colour slots run from 0 to 10, so 11 is
// the first one not in use. A new damage should break one rule, and its message must match the
// complaint checkMap returns.
const Damage damages[] = {
    {"CommandCountPastCapacity", [](kvDraw& d, auto&, auto&) { d.commandCount = 32001; },
     "command count 32001 is outside 0 to 32000"},
    {"NegativeTextCount", [](kvDraw& d, auto&, auto&) { d.textCount = -1; },
     "text count -1 is outside 0 to 200"},
    {"TwelfthColour", [](kvDraw& d, auto&, auto&) { d.addColor(1, 2, 3); },
     "12 colour slots, not 11"},
    {"GreySlotRecoloured", [](kvDraw& d, auto&, auto&) { d.green[greySlot] = 139; },
     "slot 9 is not grey"},
    {"UnknownCode", [](kvDraw& d, auto&, auto&) { d.code[d.commandCount - 3] = 2; },
     "unknown code 2"},
    {"ColourNotASlot", [](kvDraw& d, auto&, auto&) { d.color[d.commandCount - 3] = 11; },
     "uses colour 11, not a slot in use"},
    {"LineWithoutItsMove",
     [](kvDraw& d, auto&, auto&) { d.code[firstOf(d, codeLine) - 1] = codeLine; },
     "does not follow a move of its colour"},
    {"LineInAnotherColourThanItsMove",
     [](kvDraw& d, auto&, auto&) { d.color[firstOf(d, codeLine)] = 0; },
     "does not follow a move of its colour"},
    {"MoveThatBeginsNothing",
     [](kvDraw& d, auto&, auto&) {
         // Looked up before anything is overwritten: once this line has become a move, the same
         // search would find a later one.
         const int line = firstOf(d, codeLine);
         d.code[line] = codeMove;
         d.code[line - 1] = codeMove;
     },
     "begins no line or box"},
    {"TextsOutOfOrder",
     [](kvDraw& d, auto&, auto&) {
         // Both places are found before the swap, which then puts text 1 where the checker expects
         // text 0.
         const int first = firstOf(d, codeTextBase);
         const int second = firstOf(d, codeTextBase + 1);
         std::swap(d.code[first], d.code[second]);
     },
     "is text 1 where text 0 comes next"},
    {"TextCommandMissing", [](kvDraw& d, auto&, auto&) { d.code[d.commandCount - 1] = codePixel; },
     "41 texts but 40 text commands"},
    {"NoBackground", [](kvDraw& d, auto&, auto&) { d.x[1] = 498; },
     "does not begin with the silver background box"},
    {"DotMoved", [](kvDraw& d, auto&, auto&) { d.x[d.commandCount - 3] = 491; },
     "should be grid dot 8335, pixel 490 655 in grey"},
    {"DotInAnotherColour", [](kvDraw& d, auto&, auto&) { d.color[d.commandCount - 2 - 8336] = 0; },
     "should be grid dot 0, pixel 11 20 in grey"},
    {"PixelAfterTheTexts", [](kvDraw& d, auto&, auto&) { d.addPixel(1, 1, greySlot); },
     "is a pixel outside the grid dots"},
    {"RoomNumberWrong", [](kvDraw& d, auto&, auto&) { d.texts[4][0] = '9'; }, "should read '5'"},
    {"RoomNumberInBlack", [](kvDraw& d, auto&, auto&) { d.color[firstOf(d, codeTextBase)] = 1; },
     "is not in red"},
    {"OneRoomFewerNumbered", [](kvDraw&, GenerationStats& s, auto&) { --s.roomsNumbered; },
     "41 texts, not the 38 room numbers and 2 sheet texts"},
    {"CreditLineReworded", [](kvDraw& d, auto&, auto&) { d.texts[39][0] = 'X'; },
     "should read 'Torvane"},
    {"AnotherMapName", [](kvDraw&, auto&, std::string& name) { name = "kvDun3.gif"; },
     "should read 'kvDun3.gif'"},
    {"PlacementDrewOnceMore", [](kvDraw&, GenerationStats& s, auto&) { s.placementDraws = 121; },
     "placement phase made 121 random draws, not 120"},
};

INSTANTIATE_TEST_SUITE_P(Damages, CheckerTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompareMaps, NamesTheFirstDifferenceOfTwoMakes) {
    const auto first = std::make_unique<kvDraw>();
    const auto second = std::make_unique<kvDraw>();
    makeDungeon(7, "kvDun7.gif", *first);
    makeDungeon(7, "kvDun7.gif", *second);
    EXPECT_EQ(compareMaps(*first, *second), std::nullopt);

    // Adding 1 yields an int, hence the cast back to the 16-bit coordinate.
    second->y[500] = static_cast<std::int16_t>(second->y[500] + 1);
    const std::optional<std::string> moved = compareMaps(*first, *second);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NE(moved->find("command 500"), std::string::npos) << *moved;
    // Undone so that the text changed next is the only difference left to name.
    second->y[500] = first->y[500];

    second->texts[0][0] = 'x';
    const std::optional<std::string> retexted = compareMaps(*first, *second);
    ASSERT_TRUE(retexted.has_value());
    EXPECT_NE(retexted->find("another text 0"), std::string::npos) << *retexted;

    const auto other = std::make_unique<kvDraw>();
    // Map 8 is given map 7's file name, so the difference found has to come from the map and not
    // from the name printed on it.
    makeDungeon(8, "kvDun7.gif", *other);
    EXPECT_TRUE(compareMaps(*first, *other).has_value());
}

}  // namespace
}  // namespace torvane
