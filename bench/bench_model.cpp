// The map model's speed: making the model of a finished drawing list and its
// feature records (BM_MapModel, to set beside BM_MakeDungeon measured in the
// same program; BM_MapModelSheet is the sheet it reads, drawn), writing
// the map data and the room key from it, and a whole Universal VTT file at
// 100 pixels a cell, beside a memcpy of one sheet-sized 32-bit image
// measured in the same run (the file's goal is a ratio to it). Items are
// maps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "bench/make_dungeon_bench.h"
#include "generator/dungeon.h"
#include "model/map_files.h"
#include "model/map_model.h"
#include "model/sheet_raster.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/model_file_bytes.h"
#include "pictures/model_files.h"
#include "pictures/picture_encoding.h"
#include "pictures/sheet_image.h"
#include "platform/png_pixels.h"

namespace {

// A hundred finished lists with their feature records, made before timing;
// the runs cycle over them so no one map is favoured.
struct Made {
    std::unique_ptr<torvane::kvDraw> draw = std::make_unique<torvane::kvDraw>();
    std::unique_ptr<torvane::FeatureList> features = std::make_unique<torvane::FeatureList>();
};
const std::vector<Made>& madeLists() {
    static const auto lists = [] {
        std::vector<Made> made(100);
        for (std::int32_t number = 1; number <= 100; ++number) {
            Made& m = made[static_cast<std::size_t>(number - 1)];
            makeDungeonWithFeatures(number, "kvDun", *m.draw, *m.features);
        }
        return made;
    }();
    return lists;
}

void BM_MemcpyOneImage(benchmark::State& state) {
    torvane::bench::memcpyOneImage(state);
}
BENCHMARK(BM_MemcpyOneImage);

void BM_MakeDungeon(benchmark::State& state) {
    torvane::bench::makeDungeonOnFreshList(state);
}
BENCHMARK(BM_MakeDungeon);

void BM_MapModel(benchmark::State& state) {
    const auto& lists = madeLists();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto model =
            torvane::model::buildMapModel(*lists[i].draw, *lists[i].features, 1, "kvDun");
        benchmark::DoNotOptimize(model.walls.data());
        i = (i + 1) % lists.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapModel);

// The part of BM_MapModel that is the renderer's: the sheet the model reads,
// drawn at natural size into the lines of pixels it keeps, two bits a pixel.
void BM_MapModelSheet(benchmark::State& state) {
    const auto& lists = madeLists();
    std::size_t i = 0;
    for (auto _ : state) {
        const torvane::model::SheetRaster sheet(*lists[i].draw, *lists[i].features);
        benchmark::DoNotOptimize(sheet.across(torvane::sheet::gridTop).words);
        i = (i + 1) % lists.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapModelSheet);

void BM_MapJsonAndRoomKey(benchmark::State& state) {
    const auto& lists = madeLists();
    std::vector<torvane::model::MapModel> models;
    for (const auto& list : lists) {
        models.push_back(torvane::model::buildMapModel(*list.draw, *list.features, 1, "kvDun"));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string json = torvane::model::mapJson(models[i]);
        const std::string key = torvane::model::roomKey(models[i]);
        benchmark::DoNotOptimize(json.data());
        benchmark::DoNotOptimize(key.data());
        i = (i + 1) % models.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapJsonAndRoomKey);

// The file as torvane-cli writes it, from the number: the map, its picture
// played at scale 5, the model, the PNG image and the JSON around it.
void BM_UniversalVttFile(benchmark::State& state) {
    std::int32_t number = 1;
    for (auto _ : state) {
        const auto made =
            torvane::exporting::makeMap(number, torvane::exporting::exportName(number));
        torvane::exporting::ExportOptions options;
        options.map = made.draw.get();
        options.number = number;
        options.pixelsPerCell = 100;
        const QByteArray file = torvane::exporting::encodePicture(
            *made.picture, torvane::exporting::PictureFormat::UniversalVtt, options);
        benchmark::DoNotOptimize(file.data());
        number = number % 100 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniversalVttFile)->Unit(benchmark::kMillisecond);

// The two largest parts of BM_UniversalVttFile: the picture drawn at 100
// pixels a cell into palette indices as far as the map's cells reach (rows
// alike written once), and the PNG image of its cells compressed from such
// a drawing.
constexpr int vttPixelsPerCell = 100;

std::optional<torvane::raster::IndexedSheet> vttSheet(const torvane::kvDraw& draw) {
    return torvane::exporting::renderIndexedSheet(
        draw, torvane::exporting::cellsSheetSize(vttPixelsPerCell),
        vttPixelsPerCell / static_cast<double>(torvane::exporting::sheetUnitsPerCell), true);
}

void BM_UniversalVttPicture(benchmark::State& state) {
    const auto& lists = madeLists();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto sheet = vttSheet(*lists[i].draw);
        benchmark::DoNotOptimize(sheet->indices.get());
        i = (i + 1) % lists.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniversalVttPicture)->Unit(benchmark::kMillisecond);

void BM_UniversalVttPng(benchmark::State& state) {
    const auto& lists = madeLists();
    // Ten drawings: a hundred would hold 800 MB.
    std::vector<torvane::raster::IndexedSheet> sheets;
    for (std::size_t k = 0; k < 10; ++k) {
        sheets.push_back(std::move(*vttSheet(*lists[k].draw)));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const torvane::raster::IndexedSheet& sheet = sheets[i];
        const std::string png = torvane::platform::encodePng(
            torvane::exporting::mapCellsOf(
                torvane::platform::IndexRows{sheet.indices.get(), sheet.width, sheet.height,
                                             sheet.width, sheet.palette.data(),
                                             static_cast<int>(sheet.palette.size()),
                                             sheet.rowsUp.data()},
                vttPixelsPerCell),
            torvane::platform::PngCompression::RowCopies);
        benchmark::DoNotOptimize(png.data());
        i = (i + 1) % sheets.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniversalVttPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return torvane::bench::guiBenchmarkMain(argc, argv);
}
