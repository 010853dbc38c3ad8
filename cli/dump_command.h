// torvane-cli dump: a map's drawing list in Torvane's plain-text map format, or
// a catalogue of map digests made on all cores.
#pragma once

#include <cstdint>
#include <string>

#include "cli/command_line.h"

namespace torvane::cli {

struct DumpRequest {
    // dump N [NAME]: the drawing list of one map.
    std::int32_t number = 1;
    std::string name;
    // dump --digest --from A --to B [--threads T]: a digest line per map.
    bool digest = false;
    Range range;
    int threads = 1;
};

Parsed<DumpRequest> parseDump(const Arguments& args);
int runDump(const DumpRequest& request);

}  // namespace torvane::cli
