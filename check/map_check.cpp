/*
 * Decides whether a finished drawing list keeps the rules of a map, and words the first broken
 * rule as a sentence. A whole run makes one number twice: the first list goes through the checks,
 * and the second only has to equal the first. The checks go from counts to contents, because later
 * ones index arrays by counts, and read texts, that earlier ones have tested. Each check only
 * reads the list and stops at its first failure, so nullopt means that all its tests passed. The
 * sole state kept between calls is the list of expected grid dots, built once and constant
 * afterwards.
 */
#include "check/map_check.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "drawing/sheet.h"
#include "dump/map_dump.h"
#include "generator/blocks.h"
#include "generator/map_helpers.h"

namespace torvane {

namespace {

// The failure messages spell these figures out as text, so a changed value here has to be changed
// there too.
constexpr int colourCount = 11;
// The last of the 11 slots, counted from 0; the background box must be drawn in it.
constexpr int silverSlot = 10;
constexpr std::uint64_t placementDraws = 120;  // 40 attempts of three draws

struct Dot {
    int x;
    int y;
};

// The grid dots straight from their rule, apart from the generator's own
// loops: rows of dots on every cell line of the grid from its top to its
// bottom, for x from the grid's left edge up to but not including its right
// edge, then columns on every cell line from left to right, for y from the
// top edge up to but not including the bottom. Every fifth line from the top
// or left edge has a dot at each odd coordinate, the others at each multiple
// of 5.
const std::vector<Dot>& gridDots() {
    // Built on the first call only; the language makes this initialisation run once even when
    // several threads arrive together, and afterwards the vector is only read.
    static const std::vector<Dot> dots = [] {
        std::vector<Dot> all;
        // Testing v % 2 != 0 rather than == 1 keeps the rule right for negative odd coordinates,
        // whose remainder is -1.
        const auto wanted = [](bool dense, int v) { return dense ? v % 2 != 0 : v % 5 == 0; };
        for (int y = sheet::gridTop; y <= sheet::gridBottom; y += sheet::unitsPerCell) {
            for (int x = sheet::gridLeft; x < sheet::gridRight; ++x) {
                // Distances are taken from the grid's edge, but the dot's own coordinate is taken
                // from the sheet's origin. The 50 is a literal, not derived from unitsPerCell, so
                // another cell size needs another value here and in the column loop.
                if (wanted((y - sheet::gridTop) % 50 == 0, x)) {
                    all.push_back({x, y});
                }
            }
        }
        for (int x = sheet::gridLeft; x <= sheet::gridRight; x += sheet::unitsPerCell) {
            for (int y = sheet::gridTop; y < sheet::gridBottom; ++y) {
                if (wanted((x - sheet::gridLeft) % 50 == 0, y)) {
                    // Nothing removes duplicates: a point wanted by both a row and a column is
                    // listed twice, and the map must then draw it twice.
                    all.push_back({x, y});
                }
            }
        }
        return all;
    }();
    return dots;
}

// Quotes command i in a failure message; i must be a valid index of the list.
std::string commandText(const kvDraw& draw, int i) {
    std::string line;
    appendCommandLine(line, draw, i);
    line.pop_back();  // the newline
    return "command " + std::to_string(i) + " (" + line + ")";
}

// Has no upper bound; checkCommands compares the text's index with the text count.
bool isText(int code) {
    return code >= codeTextBase;
}

// Must pass before anything loops over the list, since a count beyond its array would make those
// loops read out of bounds. A count equal to the capacity is a full list and passes.
std::optional<std::string> checkCapacities(const kvDraw& draw) {
    if (draw.colorCount < 0 || draw.colorCount > kvDraw::maxColors) {
        return "the colour count " + std::to_string(draw.colorCount) + " is outside 0 to 256";
    }
    if (draw.commandCount < 0 || draw.commandCount > kvDraw::maxCommands) {
        return "the command count " + std::to_string(draw.commandCount) + " is outside 0 to 32000";
    }
    if (draw.textCount < 0 || draw.textCount > kvDraw::maxTexts) {
        return "the text count " + std::to_string(draw.textCount) + " is outside 0 to 200";
    }
    return std::nullopt;
}

std::optional<std::string> checkColours(const kvDraw& draw) {
    if (draw.colorCount != colourCount) {
        return "the list has " + std::to_string(draw.colorCount) + " colour slots, not 11";
    }
    const auto holds = [&](int slot, int r, int g, int b) {
        return draw.red[slot] == r && draw.green[slot] == g && draw.blue[slot] == b;
    };
    if (!holds(redSlot, 255, 0, 0)) {
        return std::string("colour slot 2 is not red (255, 0, 0)");
    }
    if (!holds(greySlot, 138, 138, 138)) {
        return std::string("colour slot 9 is not grey (138, 138, 138)");
    }
    return std::nullopt;
}

// Codes, colours, text order and the moves that begin lines and boxes.
std::optional<std::string> checkCommands(const kvDraw& draw) {
    // Serves both as the number of texts met and as the index the next one must have.
    int textsSeen = 0;
    for (int i = 0; i < draw.commandCount; ++i) {
        const int code = draw.code[i];
        const bool known = code == codeMove || code == codeLine || code == codeBox ||
                           code == codePixel || isText(code);
        if (!known) {
            return commandText(draw, i) + " has the unknown code " + std::to_string(code);
        }
        if (draw.color[i] < 0 || draw.color[i] >= draw.colorCount) {
            return commandText(draw, i) + " uses colour " + std::to_string(draw.color[i]) +
                   ", not a slot in use";
        }
        if (isText(code)) {
            // With the base 32000, code 32003 is text 3, accepted only when texts 0, 1 and 2 have
            // already come; a repeated or skipped text fails here.
            const int k = code - codeTextBase;
            if (k != textsSeen) {
                return commandText(draw, i) + " is text " + std::to_string(k) + " where text " +
                       std::to_string(textsSeen) + " comes next";
            }
            // The bound is tested before texts[k] is read. Passing also guarantees a non-null
            // text, which checkTexts relies on.
            if (k >= draw.textCount || !draw.texts[k]) {
                return commandText(draw, i) + " names text " + std::to_string(k) +
                       ", which the list does not hold";
            }
            ++textsSeen;
        }
        if (code == codeLine || code == codeBox) {
            // i == 0 comes first so that code[i - 1] is never read before the array. Two joined
            // lines still need a move each: move, line, move, line.
            if (i == 0 || draw.code[i - 1] != codeMove || draw.color[i - 1] != draw.color[i]) {
                return commandText(draw, i) + " does not follow a move of its colour";
            }
        }
        if (code == codeMove) {
            // A move that ends the list fails as well. The colours need no test here, as the next
            // command's turn compares them.
            const bool begins = i + 1 < draw.commandCount &&
                                (draw.code[i + 1] == codeLine || draw.code[i + 1] == codeBox);
            if (!begins) {
                return commandText(draw, i) + " begins no line or box";
            }
        }
    }
    // Each text command was below textCount, so a difference here means texts that no command
    // draws, such as 5 texts with 4 commands.
    if (textsSeen != draw.textCount) {
        return "the list holds " + std::to_string(draw.textCount) + " texts but " +
               std::to_string(textsSeen) + " text commands";
    }
    return std::nullopt;
}

std::optional<std::string> checkBackground(const kvDraw& draw) {
    // The count is tested first, so entries 0 and 1 are in use when read. The move's colour needs
    // no test because checkCommands has matched it to the box's.
    const bool background = draw.commandCount >= 2 && draw.code[0] == codeMove && draw.x[0] == 0 &&
                            draw.y[0] == 0 && draw.code[1] == codeBox &&
                            draw.x[1] == sheet::width - 1 && draw.y[1] == sheet::height - 1 &&
                            draw.color[1] == silverSlot;
    if (!background) {
        return std::string("the list does not begin with the silver background box");
    }
    return std::nullopt;
}

// The dots right before the two sheet texts, and no pixel elsewhere.
std::optional<std::string> checkGridDots(const kvDraw& draw) {
    const std::vector<Dot>& dots = gridDots();
    // In a list of 9000 commands the dots start at 9000 - 2 - 8336 = 662 and end at 8997, leaving
    // 8998 and 8999 to the sheet texts. A shorter list can make this negative.
    const int first = draw.commandCount - 2 - gridDotCount;
    int pixels = 0;
    for (int i = 0; i < draw.commandCount; ++i) {
        if (draw.code[i] != codePixel) {
            continue;
        }
        ++pixels;
        if (i < first || i >= first + gridDotCount) {
            return commandText(draw, i) + " is a pixel outside the grid dots";
        }
    }
    // Every pixel counted lies inside the window, so a full count means that each command there is
    // a pixel and the loop below stays within the list.
    if (first < 0 || pixels != gridDotCount) {
        return "the map has " + std::to_string(pixels) + " grid dots, not 8336";
    }
    for (int j = 0; j < gridDotCount; ++j) {
        const int i = first + j;
        // gridDots() must yield at least gridDotCount entries, so its rule and that constant
        // change together.
        const Dot& dot = dots[static_cast<std::size_t>(j)];
        if (draw.x[i] != dot.x || draw.y[i] != dot.y || draw.color[i] != greySlot) {
            return commandText(draw, i) + " should be grid dot " + std::to_string(j) + ", pixel " +
                   std::to_string(dot.x) + ' ' + std::to_string(dot.y) + " in grey";
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkTexts(const kvDraw& draw, const GenerationStats& stats,
                                      const char* mapName) {
    const std::int32_t numbered = stats.roomsNumbered;
    if (numbered < 0 || numbered > stats.roomsMade || stats.roomsMade > maxRooms) {
        return "the generation reports " + std::to_string(numbered) + " rooms numbered of " +
               std::to_string(stats.roomsMade) + " made";
    }
    // Seven numbered rooms, for example, need 9 texts.
    if (draw.textCount != numbered + 2) {
        return "the list holds " + std::to_string(draw.textCount) + " texts, not the " +
               std::to_string(numbered) + " room numbers and 2 sheet texts";
    }
    // checkCommands has found text k at one command each, in order.
    int k = 0;
    for (int i = 0; i < draw.commandCount; ++i) {
        if (!isText(draw.code[i])) {
            continue;
        }
        const std::string_view text(draw.texts[k].get());
        std::string expected;
        if (k < numbered) {
            // Texts count from 0 and rooms from 1, so text 0 must read '1'.
            expected = std::to_string(k + 1);
        } else if (k == numbered) {
            expected = creditLine;
        } else {
            expected = mapName;
        }
        if (text != expected) {
            return commandText(draw, i) + " should read '" + expected + "'";
        }
        if (draw.color[i] != redSlot) {
            return commandText(draw, i) + " is not in red";
        }
        // With 7 numbered rooms and 9000 commands, text 7, the credit line, must be command 8998
        // and text 8, the map name, command 8999.
        if (k >= numbered && i != draw.commandCount - 2 + (k - numbered)) {
            return commandText(draw, i) + " is a sheet text but not among the last two commands";
        }
        ++k;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkMap(const kvDraw& draw, const GenerationStats& stats,
                                    const char* mapName) {
    // In this order: the later checks index the list by its counts.
    for (const auto& check :
         {checkCapacities, checkColours, checkCommands, checkBackground, checkGridDots}) {
        if (auto failed = check(draw)) {
            return failed;
        }
    }
    // Kept out of the loop above because it also needs the statistics and the name; it must follow
    // checkCommands, which establishes the order of the texts.
    if (auto failed = checkTexts(draw, stats, mapName)) {
        return failed;
    }
    if (stats.placementDraws != placementDraws) {
        return "the placement phase made " + std::to_string(stats.placementDraws) +
               " random draws, not 120";
    }
    return std::nullopt;
}

// Tests the capacities itself, as neither list need have passed checkMap; checkDungeon passes its
// second list unchecked.
std::optional<std::string> compareMaps(const kvDraw& first, const kvDraw& second) {
    if (auto failed = checkCapacities(first)) {
        return failed;
    }
    if (auto failed = checkCapacities(second)) {
        return failed;
    }
    // Equal counts let one bound serve both lists in the loops below. Entries past the counts are
    // not compared.
    if (first.colorCount != second.colorCount || first.commandCount != second.commandCount ||
        first.textCount != second.textCount) {
        return "a second make has " + std::to_string(second.colorCount) + " colours, " +
               std::to_string(second.commandCount) + " commands and " +
               std::to_string(second.textCount) + " texts, the first " +
               std::to_string(first.colorCount) + ", " + std::to_string(first.commandCount) +
               " and " + std::to_string(first.textCount);
    }
    for (int i = 0; i < first.colorCount; ++i) {
        if (first.red[i] != second.red[i] || first.green[i] != second.green[i] ||
            first.blue[i] != second.blue[i]) {
            return "a second make has another colour in slot " + std::to_string(i);
        }
    }
    for (int i = 0; i < first.commandCount; ++i) {
        const bool same = first.code[i] == second.code[i] && first.x[i] == second.x[i] &&
                          first.y[i] == second.y[i] && first.color[i] == second.color[i] &&
                          first.width[i] == second.width[i];
        if (!same) {
            return "a second make has " + commandText(second, i) + " where the first has " +
                   commandText(first, i);
        }
    }
    for (int k = 0; k < first.textCount; ++k) {
        const char* a = first.texts[k].get();
        const char* b = second.texts[k].get();
        // Two null texts are equal and a single null is a difference; strcmp runs only when both
        // are non-null.
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && std::strcmp(a, b) != 0)) {
            return "a second make has another text " + std::to_string(k);
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkDungeon(std::int32_t number) {
    try {
        const std::string name = defaultMapName(number);
        // Several hundred kilobytes each: on the heap.
        const auto first = std::make_unique<kvDraw>();
        // A list of its own, so that anything the first make left behind and the second depended
        // on shows up as a difference.
        const auto second = std::make_unique<kvDraw>();
        GenerationStats firstStats;
        GenerationStats secondStats;
        makeDungeonWithStats(number, name.c_str(), *first, firstStats);
        if (auto failed = checkMap(*first, firstStats, name.c_str())) {
            return failed;
        }
        makeDungeonWithStats(number, name.c_str(), *second, secondStats);
        if (auto failed = compareMaps(*first, *second)) {
            return failed;
        }
        // Equal lists do not prove equal generation: a draw that leaves no trace in the drawing
        // shows only in this total.
        if (secondStats.draws != firstStats.draws) {
            return "a second make made " + std::to_string(secondStats.draws) +
                   " random draws, the first " + std::to_string(firstStats.draws);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        // Reached by anything derived from std::exception, including a failed allocation of the
        // lists, so a sweep gets a sentence for that number instead of an exception.
        return std::string("the generation failed: ") + e.what();
    }
}

}  // namespace torvane
