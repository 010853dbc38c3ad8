// What the benchmark programs share: the machine's limits for one sheet image
// (a memcpy and a memset of one sheet-sized 32-bit image, measured in the
// same run as the stages they are compared with) and the maps-per-second
// counters.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "drawing/sheet.h"

namespace torvane::bench {

constexpr std::int64_t imageBytes = std::int64_t{sheet::width} * sheet::height * 4;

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

// Every pixel of a sheet image written once, as fast as the C library can.
inline void memsetOneImage(benchmark::State& state) {
    std::vector<char> to(imageBytes);
    for (auto _ : state) {
        std::memset(to.data(), 0x5A, imageBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * imageBytes);
}

}  // namespace torvane::bench
