// torvane-cli check --from A --to B [--spread K] [--threads T]: makes every map
// of a range of dungeon numbers (or K of them spread evenly over it) and checks
// each against the invariants that hold for every map, on all cores.
#pragma once

#include <cstdint>

#include "cli/command_line.h"

namespace torvane::cli {

struct CheckRequest {
    Range range;
    std::int64_t count = 1;  // numbers checked
    bool spread = false;
    int threads = 1;

    // The i-th number checked, 0 <= i < count. Spread numbers keep both ends of
    // the range; in 64 bits, (count - 1) x (to - from) stays below 2^63.
    std::int32_t numberAt(std::int64_t i) const {
        if (!spread || count == 1) {
            return static_cast<std::int32_t>(range.from + i);
        }
        const std::int64_t width = std::int64_t{range.to} - range.from;
        return static_cast<std::int32_t>(range.from + i * width / (count - 1));
    }
};

Parsed<CheckRequest> parseCheck(const Arguments& args);
int runCheck(const CheckRequest& request);

}  // namespace torvane::cli
