// A catalogue of maps: a range of numbers made on several threads, one line
// each, handed on in increasing order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing/draw_list.h"

namespace torvane {

// Makes the maps numberAt(0) to numberAt(count - 1) on `threads` threads, each
// with its own generator state, turns each map's dump (with the default name)
// into a line with lineOf on the thread that made it, and hands the lines to
// emit on the calling thread in increasing order. The first exception thrown
// on any thread stops the work and is rethrown here.
void catalogueMaps(
    std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt, int threads,
    const std::function<std::string(std::int32_t number, const std::string& dump)>& lineOf,
    const std::function<void(const std::string& line)>& emit);

// Turns one map into its line: its number, its drawing list (made with the
// default name) and the raw random draws its generation consumed.
using MapLineMaker =
    std::function<std::string(std::int32_t number, const kvDraw& draw, std::uint64_t draws)>;
// catalogueMaps with each map handed over as made, for a line that needs no
// dump text as a whole (a digest hashes it piece by piece with dumpPieces).
// Each thread reuses one list from map to map, so the list is only valid
// during the call.
void catalogueMaps(std::int64_t count, const std::function<std::int32_t(std::int64_t)>& numberAt,
                   int threads, const MapLineMaker& lineOfMap,
                   const std::function<void(const std::string& line)>& emit);

}  // namespace torvane
