// The contents' speed: stocking one map at a level (BM_StockMap: the map
// model's areas read into the stocking's shape and every area, door and
// corridor stocked) and the stocked key and map data written, beside
// BM_MakeDungeon measured in the same program. Items are maps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/make_dungeon_bench.h"
#include "contents/stocking.h"
#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "model/stocked_map.h"

namespace {

void BM_MakeDungeon(benchmark::State& state) {
    torvane::bench::makeDungeonOnFreshList(state);
}
BENCHMARK(BM_MakeDungeon);

// A hundred models, made before timing; the runs cycle over them and over
// the ten levels.
const std::vector<torvane::model::MapModel>& models() {
    static const auto made = [] {
        std::vector<torvane::model::MapModel> list;
        for (std::int32_t number = 1; number <= 100; ++number) {
            list.push_back(torvane::model::buildMapModel(number, "kvDun"));
        }
        return list;
    }();
    return made;
}

void BM_StockMap(benchmark::State& state) {
    const auto& list = models();
    torvane::contents::stockTables();  // read once, before timing
    std::size_t i = 0;
    for (auto _ : state) {
        const auto contents =
            torvane::model::stockMap(list[i], {true, static_cast<int>(i % 10) + 1});
        benchmark::DoNotOptimize(contents->areas.data());
        i = (i + 1) % list.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StockMap);

void BM_StockedKeyAndMapData(benchmark::State& state) {
    const auto& list = models();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto contents = torvane::model::stockMap(list[i], {true, 1});
        const std::string key = torvane::model::roomKey(list[i], &*contents);
        const std::string json = torvane::model::mapJson(list[i], &*contents);
        benchmark::DoNotOptimize(key.data());
        benchmark::DoNotOptimize(json.data());
        i = (i + 1) % list.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StockedKeyAndMapData);

}  // namespace

int main(int argc, char** argv) {
    return torvane::bench::benchmarkMain(argc, argv);
}
