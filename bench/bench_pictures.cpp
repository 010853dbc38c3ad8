// The picture stages of a map, each on its own: recording the drawing list,
// playing the recording onto a sheet-sized raster (both raster paths), and
// encoding the picture formats; then the whole road from a dungeon number to
// the image, the PNG file and the SVG file, as an export takes it. The raster
// stages also report bytes per second beside a memcpy of one sheet-sized
// 32-bit image measured in the same run, so their figures read as a ratio to
// the machine's memory bandwidth.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "drawing/draw_list.h"
#include "drawing/render.h"
#include "generator/dungeon.h"
#include "pictures/sheet_image.h"
#include "platform/picture.h"
#include "platform/png_writer.h"
#include "platform/raster_canvas.h"
#include "platform/vector_formats.h"
#include "platform/wmf_writer.h"

namespace {

using torvane::kvDraw;
using torvane::makeDungeon;
using torvane::exporting::renderSheet;
using torvane::platform::encodePng;
using torvane::platform::Picture;
using torvane::platform::RasterCanvas;
using torvane::platform::RecordingCanvas;

using torvane::bench::imageBytes;
using torvane::bench::reportMaps;

// A handful of different maps, so no stage is measured on one lucky list.
const std::vector<std::int32_t> numbers = {1, 2, 42, 111, 1000001, 77777, 123456, 999};

// Each map under its own name, as the exports make it (a new name is a new
// text to draw on every map).
std::unique_ptr<kvDraw> makeList(std::int32_t number) {
    auto draw = std::make_unique<kvDraw>();
    makeDungeon(number, torvane::mapName(number, torvane::MapNameFor::Export).c_str(), *draw);
    return draw;
}

Picture recordMap(std::int32_t number) {
    auto draw = makeList(number);
    Picture picture;
    RecordingCanvas canvas(picture);
    draw->render(canvas);
    return picture;
}

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> p;
        for (std::int32_t n : numbers) {
            p.push_back(recordMap(n));
        }
        return p;
    }();
    return all;
}

void BM_MemcpyOneImage(benchmark::State& state) {
    torvane::bench::memcpyOneImage(state);
}
BENCHMARK(BM_MemcpyOneImage);

void BM_MemsetOneImage(benchmark::State& state) {
    torvane::bench::memsetOneImage(state);
}
BENCHMARK(BM_MemsetOneImage);

void BM_RenderToRecording(benchmark::State& state) {
    std::vector<std::unique_ptr<kvDraw>> lists;
    for (std::int32_t n : numbers) {
        lists.push_back(makeList(n));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        Picture picture;
        picture.reserve(20000);
        RecordingCanvas canvas(picture);
        lists[i++ % lists.size()]->render(canvas);
        benchmark::DoNotOptimize(picture.records().data());
    }
    reportMaps(state);
}
BENCHMARK(BM_RenderToRecording);

void playOntoRaster(benchmark::State& state, RasterCanvas::Path path) {
    QImage image(torvane::sheet::width, torvane::sheet::height, QImage::Format_RGB32);
    std::size_t i = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        RasterCanvas canvas(image, 1.0, path);
        pictures()[i++ % pictures().size()].play(canvas);
        benchmark::DoNotOptimize(image.constBits());
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
void BM_PlayOntoRasterDirect(benchmark::State& state) {
    playOntoRaster(state, RasterCanvas::Path::Direct);
}
void BM_PlayOntoRasterPainter(benchmark::State& state) {
    playOntoRaster(state, RasterCanvas::Path::Painter);
}
BENCHMARK(BM_PlayOntoRasterDirect);
BENCHMARK(BM_PlayOntoRasterPainter);

QImage rasterOf(const Picture& picture) {
    QImage image(torvane::sheet::width, torvane::sheet::height, QImage::Format_RGB32);
    image.fill(Qt::white);
    RasterCanvas canvas(image);
    picture.play(canvas);
    return image;
}

void encodeImage(benchmark::State& state, const char* format) {
    const QImage image = rasterOf(pictures().front()).convertToFormat(QImage::Format_RGB888);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.write(image);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    reportMaps(state);
    state.SetBytesProcessed(bytes);
}
void BM_EncodeBmp(benchmark::State& state) {
    encodeImage(state, "bmp");
}
// Qt's PNG writer, true colour, as exports wrote PNG files before the
// palette writer.
void BM_EncodePngQt(benchmark::State& state) {
    encodeImage(state, "png");
}
BENCHMARK(BM_EncodeBmp);
BENCHMARK(BM_EncodePngQt);

// The palette PNG writer on the 32-bit sheet image, as an export calls it.
void BM_EncodePng(benchmark::State& state) {
    const QImage image = rasterOf(pictures().front());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray out = encodePng(image);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    reportMaps(state);
    state.counters["file bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodePng);

void BM_EncodeWmf(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        QByteArray out = torvane::platform::encodeWmf(pictures()[i++ % pictures().size()]);
        benchmark::DoNotOptimize(out.data());
    }
    reportMaps(state);
}
BENCHMARK(BM_EncodeWmf);

void BM_EncodeSvg(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        QByteArray out =
            torvane::platform::encodeSvg(pictures()[i++ % pictures().size()], torvane::sheet::width,
                                         torvane::sheet::height, QStringLiteral("kvDun"));
        benchmark::DoNotOptimize(out.data());
    }
    reportMaps(state);
}
BENCHMARK(BM_EncodeSvg);

void BM_EncodePdf(benchmark::State& state) {
    std::size_t i = 0;
    torvane::platform::PageOptions options;
    for (auto _ : state) {
        QByteArray out =
            torvane::platform::encodePdf(pictures()[i++ % pictures().size()], torvane::sheet::width,
                                         torvane::sheet::height, options);
        benchmark::DoNotOptimize(out.data());
    }
    reportMaps(state);
}
BENCHMARK(BM_EncodePdf);

// The whole road from a number to a file, as an export takes it: the map made
// into a fresh drawing list and recorded, then played onto the sheet image
// and encoded. The numbers cycle so that no one map is favoured.
Picture numberToPicture(std::int32_t number) {
    Picture picture;
    picture.description = torvane::mapName(number, torvane::MapNameFor::Export);
    picture.creator = "Quendle Arkwend(TM) Torvane";
    auto draw = makeList(number);
    picture.reserve(static_cast<std::size_t>(draw->commandCount) * 2);
    RecordingCanvas canvas(picture);
    draw->render(canvas);
    return picture;
}

std::int32_t nextNumber(std::int32_t number) {
    return number % 100000 + 1;
}

// Number to pixels as a PNG export takes them: the map made into a fresh
// drawing list and rendered straight into the palette indices of a fresh
// sheet, one byte a pixel.
void BM_NumberToPixels(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const auto sheet = torvane::exporting::renderIndexedSheet(*makeList(number));
        benchmark::DoNotOptimize(sheet->indices.get());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_NumberToPixels);

// The rendering alone: made lists rendered into the palette indices of a
// fresh sheet.
void BM_ListToPixels(benchmark::State& state) {
    std::vector<std::unique_ptr<kvDraw>> lists;
    for (std::int32_t n : numbers) {
        lists.push_back(makeList(n));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto sheet = torvane::exporting::renderIndexedSheet(*lists[i++ % lists.size()]);
        benchmark::DoNotOptimize(sheet->indices.get());
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_ListToPixels);

// The same onto a fresh 32-bit sheet image, as a bitmap export and the
// window take them.
void BM_NumberToArgbPixels(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const QImage image = renderSheet(*makeList(number));
        benchmark::DoNotOptimize(image.constBits());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_NumberToArgbPixels);

// The same with one image kept from map to map: what keeping an image per
// thread would save.
void BM_NumberToPixelsKeptImage(benchmark::State& state) {
    QImage image(torvane::sheet::width, torvane::sheet::height, QImage::Format_RGB32);
    std::int32_t number = 1;
    for (auto _ : state) {
        {
            RasterCanvas canvas(image, torvane::platform::rgb(255, 255, 255));
            torvane::renderOnto(*makeList(number), canvas);
        }
        benchmark::DoNotOptimize(image.constBits());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_NumberToPixelsKeptImage);

// The same through the recording, played onto a white image: the road the
// window's picture takes, and raster exports took before.
void BM_NumberToPixelsRecorded(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const QImage image = renderSheet(numberToPicture(number));
        benchmark::DoNotOptimize(image.constBits());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.SetBytesProcessed(state.iterations() * imageBytes);
}
BENCHMARK(BM_NumberToPixelsRecorded);

void BM_NumberToPng(benchmark::State& state) {
    std::int32_t number = 1;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray png = encodePng(renderSheet(*makeList(number)));
        bytes += png.size();
        benchmark::DoNotOptimize(png.data());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.counters["file bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NumberToPng);

void BM_NumberToSvg(benchmark::State& state) {
    std::int32_t number = 1;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const Picture picture = numberToPicture(number);
        const QByteArray svg =
            torvane::platform::encodeSvg(picture, torvane::sheet::width, torvane::sheet::height,
                                         QString::fromStdString(picture.description));
        bytes += svg.size();
        benchmark::DoNotOptimize(svg.data());
        number = nextNumber(number);
    }
    reportMaps(state);
    state.counters["file bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NumberToSvg);

}  // namespace

int main(int argc, char** argv) {
    return torvane::bench::guiBenchmarkMain(argc, argv);
}
