// The main() of the benchmark programs that paint: painting text needs a
// QGuiApplication, on the offscreen platform unless another is asked for.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/heap_reuse.h"

namespace torvane::bench {

inline int guiBenchmarkMain(int argc, char** argv) {
    // As the programs themselves do.
    platform::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace torvane::bench
