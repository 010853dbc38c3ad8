// The dungeon generator's speed: one whole map per iteration, on a fresh
// drawing list as every caller passes it. Items are maps, so the report shows
// maps per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/make_dungeon_bench.h"
#include "digest/sha256.h"
#include "dump/map_dump.h"
#include "generator/dungeon.h"

namespace {

void BM_MakeDungeon(benchmark::State& state) {
    torvane::bench::makeDungeonOnFreshList(state);
}
BENCHMARK(BM_MakeDungeon);

// The same with every feature recorded beside the list (the list of records
// made once, as a program that keeps them reuses its own).
void BM_MakeDungeonWithFeatures(benchmark::State& state) {
    std::int32_t number = 1;
    const auto features = std::make_unique<torvane::FeatureList>();
    for (auto _ : state) {
        const auto draw = std::make_unique<torvane::kvDraw>();
        makeDungeonWithFeatures(number, "kvDun.gif", *draw, *features);
        benchmark::DoNotOptimize(draw->commandCount);
        benchmark::DoNotOptimize(features->size());
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeDungeonWithFeatures);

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

// The text writer alone: map 1's dump (some 9,300 lines) written into a string
// that keeps its storage, as a catalogue thread does.
void BM_DumpText(benchmark::State& state) {
    const auto draw = std::make_unique<torvane::kvDraw>();
    torvane::GenerationStats stats;
    torvane::makeDungeonWithStats(1, "kvDun1.gif", *draw, stats);
    std::string text;
    for (auto _ : state) {
        torvane::dumpTextInto(text, *draw, stats.draws);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DumpText);

// A line of torvane-cli dump --digest: the map, on the list its catalogue
// thread reuses from map to map, and the SHA-256 of its dump, hashed piece by
// piece as it is written.
void BM_DumpDigest(benchmark::State& state) {
    const auto draw = std::make_unique<torvane::kvDraw>();
    std::int32_t number = 1;
    for (auto _ : state) {
        const std::string name = torvane::defaultMapName(number);
        draw->clear();
        torvane::GenerationStats stats;
        torvane::makeDungeonWithStats(number, name.c_str(), *draw, stats);
        const std::string line = std::to_string(number) + ' ' +
                                 torvane::digest::dumpSha256Hex(*draw, stats.draws) + '\n';
        benchmark::DoNotOptimize(line.data());
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpDigest);

// The same line from the whole dump text, hashed once it is complete.
void BM_DumpDigestOfWholeText(benchmark::State& state) {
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
BENCHMARK(BM_DumpDigestOfWholeText);

// The hash alone, of one finished dump (map 1's, some 146 KB): the floor under
// BM_DumpDigest on a processor without SHA instructions. Bytes per second are
// reported for comparison with `openssl speed -evp sha256`.
void BM_Sha256OfDump(benchmark::State& state) {
    const std::string dump = torvane::dumpMap(1, "kvDun1.gif");
    for (auto _ : state) {
        const std::string hex = torvane::digest::sha256Hex(dump);
        benchmark::DoNotOptimize(hex.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(dump.size()));
}
BENCHMARK(BM_Sha256OfDump);

}  // namespace

int main(int argc, char** argv) {
    return torvane::bench::benchmarkMain(argc, argv);
}
