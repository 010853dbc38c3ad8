// The dungeon generator's speed: one whole map per iteration, on a fresh
// drawing list as every caller passes it. Items are maps, so the report shows
// maps per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "digest/sha256.h"
#include "generator/dungeon.h"
#include "generator/map_dump.h"
#include "platform/heap_reuse.h"

namespace {

// makeDungeon on a fresh list; the numbers cycle so no one map is favoured.
void BM_MakeDungeon(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const auto draw = std::make_unique<torvane::kvDraw>();
        makeDungeon(number, "kvDun.gif", *draw);
        benchmark::DoNotOptimize(draw->commandCount);
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeDungeon);

// The share of the above that is only the fresh list (a few hundred kilobytes,
// zeroed).
void BM_NewDrawList(benchmark::State& state) {
    for (auto _ : state) {
        const auto draw = std::make_unique<torvane::kvDraw>();
        benchmark::DoNotOptimize(draw.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDrawList);

// A map as torvane-cli dump prints it: generation plus the text.
void BM_DumpMap(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const std::string text = torvane::dumpMap(number, "kvDun.gif");
        benchmark::DoNotOptimize(text.data());
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpMap);

// A line of torvane-cli dump --digest: the map, its dump and the SHA-256 of it.
void BM_DumpDigest(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const std::string name = torvane::defaultMapName(number);
        const std::string line =
            std::to_string(number) + ' ' +
            torvane::digest::sha256Hex(torvane::dumpMap(number, name.c_str())) + '\n';
        benchmark::DoNotOptimize(line.data());
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpDigest);

}  // namespace

int main(int argc, char** argv) {
    // As torvane-cli itself does.
    torvane::platform::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
