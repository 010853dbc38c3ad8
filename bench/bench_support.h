// What the benchmark programs share: the machine's limit for one sheet image
// (a memcpy of one 500 by 680 32-bit image, measured in the same run as the
// stages it is compared with) and the maps-per-second counters.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace torvane::bench {

constexpr std::int64_t imageBytes = 500LL * 680LL * 4LL;

inline void reportMaps(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.counters["maps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

inline void memcpyOneImage(benchmark::State& state) {
    std::vector<char> from(imageBytes, 1);
    std::vector<char> to(imageBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), imageBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * imageBytes);
}

}  // namespace torvane::bench
