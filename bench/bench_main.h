// The main() of the benchmark programs that need no Qt: the heap set up as
// torvane-cli sets it, then Google Benchmark's own start.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/heap_reuse.h"

namespace torvane::bench {

inline int benchmarkMain(int argc, char** argv) {
    // As torvane-cli itself does.
    platform::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace torvane::bench
