// The window's whole Make on the offscreen platform: from the number in the
// field to the pixels of the paint box (generate, record, raster, paint), with
// a memcpy of one 500 by 680 32-bit image measured in the same run beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "app/main_window.h"
#include "bench/bench_support.h"
#include "platform/heap_reuse.h"

namespace {

using torvane::app::MapView;
using torvane::app::Tbrixen;

using torvane::bench::imageBytes;

void BM_MemcpyOneImage(benchmark::State& state) {
    torvane::bench::memcpyOneImage(state);
}
BENCHMARK(BM_MemcpyOneImage);

// Next, as the arrow button does it: the field steps, the map is made and
// recorded, and the paint box is repainted at once (repaint() paints
// synchronously into the window's backing store).
void BM_WindowMake(benchmark::State& state) {
    Tbrixen window;
    window.show();
    QApplication::processEvents();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("dungeonNo"));
    auto* view = window.findChild<MapView*>();
    if (field == nullptr || view == nullptr) {
        state.SkipWithError("the window has no number field or paint box");
        return;
    }
    int number = 1;
    for (auto _ : state) {
        field->setText(QString::number(number));
        number = number % 1000000 + 1;
        window.doDungeon();
        view->repaint();
    }
    torvane::bench::reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_WindowMake)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // As the window program itself does.
    torvane::platform::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
