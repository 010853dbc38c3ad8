// The window's whole Make on the offscreen platform: from the number in the
// field to the pixels of the paint box (generate, then play the drawing list
// into the window), with a memcpy of one sheet-sized 32-bit image measured in
// the same run beside it, and the parts of a Make each alone.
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
using torvane::bench::reportMaps;

void BM_MemcpyOneImage(benchmark::State& state) {
    torvane::bench::memcpyOneImage(state);
}
BENCHMARK(BM_MemcpyOneImage);

// Next, as the arrow button does it: the field steps, the map is made, and
// the paint box is repainted at once (repaint() paints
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
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_WindowMake)->Unit(benchmark::kMicrosecond);

// The parts of a Make, each alone, to tell where its time goes: the number
// field set and painted, as typing or the arrow buttons do; the map made
// without a paint; the map on show painted again.
struct WindowParts {
    Tbrixen window;
    QLineEdit* field = nullptr;
    MapView* view = nullptr;
    WindowParts() {
        window.show();
        QApplication::processEvents();
        field = window.findChild<QLineEdit*>(QStringLiteral("dungeonNo"));
        view = window.findChild<MapView*>();
    }
};

void BM_WindowFieldPaint(benchmark::State& state) {
    WindowParts w;
    int number = 1;
    for (auto _ : state) {
        w.field->setText(QString::number(number));
        number = number % 1000000 + 1;
        w.field->repaint();
    }
}
BENCHMARK(BM_WindowFieldPaint)->Unit(benchmark::kMicrosecond);

void BM_WindowMakeUnpainted(benchmark::State& state) {
    WindowParts w;
    int number = 1;
    for (auto _ : state) {
        w.field->setText(QString::number(number));
        number = number % 1000000 + 1;
        w.window.doDungeon();
    }
    reportMaps(state);
}
BENCHMARK(BM_WindowMakeUnpainted)->Unit(benchmark::kMicrosecond);

void BM_WindowRepaint(benchmark::State& state) {
    WindowParts w;
    for (auto _ : state) {
        w.view->repaint();
    }
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_WindowRepaint)->Unit(benchmark::kMicrosecond);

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
