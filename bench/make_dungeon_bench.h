// makeDungeon's own speed, the base of several goals: the programs whose
// stages are compared with it measure it themselves, so that the ratio is
// taken from one program's run (this machine's speed moves within seconds).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "generator/dungeon.h"

namespace torvane::bench {

// makeDungeon on a fresh list, as every caller passes it; the numbers cycle
// so no one map is favoured. Items are maps.
inline void makeDungeonOnFreshList(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const auto draw = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun.gif", *draw);
        benchmark::DoNotOptimize(draw->commandCount);
        number = number % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace torvane::bench
