// Torvane's plain-text map format: a drawing list written out line by line,
// for people who script around the tool and for comparing maps byte for byte.
//
//   color <slot> <r> <g> <b>              one per colour slot, in slot order
//   move <x> <y> <color>                  then one per command, in list order
//   line <x> <y> <color> <width>
//   box <x> <y> <color>
//   pixel <x> <y> <color>
//   text <x> <y> <color> <k> <text>       the text runs to the end of the line
//   draws <n>                             the raw random draws the map consumed
//
// Numbers are decimal; x, y, color and width are the stored 16-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "drawing/draw_list.h"

namespace torvane {

// The list in the format above, ending with the `draws` line.
std::string dumpText(const kvDraw& draw, std::uint64_t draws);
// The same into `text`, whose storage is reused: a caller that writes many
// dumps into one string allocates once.
void dumpTextInto(std::string& text, const kvDraw& draw, std::uint64_t draws);

// What takes a dump piece by piece.
using DumpPieceConsumer = std::function<void(std::string_view piece)>;
// About how many bytes a piece holds (the last of a dump may hold fewer, a
// piece may run a line longer): small enough to stay in the processor's
// nearest cache while it is consumed.
constexpr std::size_t dumpPieceSize = 8192;
// dumpText(draw, draws) in consecutive pieces, handed to `consumer` in order
// as each is written, so that nothing holds the whole text. An exception from
// the consumer stops the writing and reaches the caller.
void dumpPieces(const kvDraw& draw, std::uint64_t draws, const DumpPieceConsumer& consumer);

// Appends the line of command i (0 <= i < commandCount), with its newline.
void appendCommandLine(std::string& out, const kvDraw& draw, int i);

// "kvDun<number>.gif", the name of the map on show.
std::string defaultMapName(std::int32_t number);

// Makes the map of `number` named `mapName` on a fresh list, on this thread,
// and returns dumpText of it with the draws the generation consumed.
std::string dumpMap(std::int32_t number, const char* mapName);

}  // namespace torvane
