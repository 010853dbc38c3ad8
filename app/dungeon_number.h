// The dungeon number in a text, as the window's number field has always read
// it, and the numbers Make and the steps take from it. Standard C++ only: the
// browser page reads its field with the same code.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvane::exporting {

// The number in a text: leading white space (codes 9 to 13 and 32), one
// optional sign, then decimal digits in 32-bit arithmetic that wraps around;
// the first character that is not a digit ends the number. A text without
// digits gives 0. The bytes are taken as 8-bit Latin-1; so are the bytes of
// UTF-8 text, whose characters beyond ASCII are neither white space, signs
// nor digits in either reading.
std::int32_t readDungeonNumber(std::string_view latin1);

// The map that Make makes for a number read from the field: values below 1
// make map 1; there is no upper limit.
std::int32_t mapNumberOf(std::int32_t read);

// The highest number that a step up writes.
constexpr std::int32_t highestStep = 1000001;

// The number that "<-" (step -1) or "->" (step +1) writes into the field for
// the number read from it: one less, not below 1; one more, not above
// highestStep. Worked out in 64 bits, so that a step past either end of the
// 32-bit range clamps instead of wrapping around.
std::int32_t steppedNumber(std::int32_t read, int step);

}  // namespace torvane::exporting
