// The invariants that hold for the map of every dungeon number, checked on a
// made map: what `torvane-cli check` sweeps the whole range with, and what the
// reliability tests call directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drawing/draw_list.h"
#include "generator/dungeon.h"

namespace torvane {

// The slots that initSheet gives the two colours the checks look for, on the
// fresh list that every generation starts from.
constexpr int redSlot = 2;
constexpr int greySlot = 9;

// The dots of the cell grid that every map carries, rows first.
constexpr int gridDotCount = 8336;

// Checks one map that makeDungeonWithStats made with `mapName` into `draw`:
// - the counts lie within the list's capacities;
// - 11 colour slots, with red and grey in their slots;
// - only the codes 0, 1, 5, 6 and 32000 + k occur, every colour is a slot in
//   use, and text k occurs exactly once and in order;
// - every line and box directly follows a move of its colour, and every move
//   begins one;
// - the list begins with the sheet's background;
// - the 8336 grid dots in grey come just before the last two commands, and no
//   other pixel occurs;
// - the room numbers 1 to n in red come first among the texts, n the rooms
//   numbered, then the credit line and the map name in red, the last two
//   commands: the texts are the numbered rooms plus 2;
// - the placement phase made exactly 120 random draws.
// Returns the first invariant that fails, as a sentence, or nothing.
std::optional<std::string> checkMap(const kvDraw& draw, const GenerationStats& stats,
                                    const char* mapName);

// Where two lists differ, as a sentence, or nothing when they are the same
// colours, commands and texts.
std::optional<std::string> compareMaps(const kvDraw& first, const kvDraw& second);

// Makes the map of `number` (named as on show) twice on this thread, checks
// the first with checkMap and that the second is identical to it, draws
// included. A generation that throws fails too. Returns the first failure.
std::optional<std::string> checkDungeon(std::int32_t number);

}  // namespace torvane
