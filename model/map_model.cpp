#include "model/map_model.h"

#include <memory>
#include <utility>
#include <vector>

#include "generator/dungeon.h"
#include "model/model_parts.h"
#include "model/wall_lines.h"

namespace torvane::model {

namespace {

// What a model is built in, kept from map to map on each thread: the sheet,
// the pieces read from it and the marks of the doors and openings. Made
// afresh for every map, their pages and zeroing cost more than the reading.
struct Workspace {
    std::vector<Ink> pixels;
    EdgeLattice lattice;
    FeatureMarks marks;
};

Workspace& workspace() {
    thread_local Workspace kept;
    return kept;
}

}  // namespace

bool floorCell(const SheetRaster& raster, int cx, int cy) {
    return raster.at(sheetX(cx * cellUnits + 5), sheetY(cy * cellUnits + 5)) == Ink::Floor;
}

MapModel buildMapModel(const kvDraw& draw, const FeatureList& features, std::int32_t number,
                       std::string name) {
    MapModel model;
    model.number = number;
    model.name = std::move(name);

    Workspace& work = workspace();
    SheetRaster raster(draw, work.pixels);
    model.pillars = takePillars(draw, features, raster);
    const EdgeLattice& lattice = work.lattice;
    work.lattice.read(raster);
    FeatureMarks& marks = work.marks;
    marks.reset();
    RecordedFeatures recorded = readFeatures(draw, features, model.pillars, raster, lattice, marks);
    model.rooms = std::move(recorded.rooms);
    model.doors = std::move(recorded.doors);
    model.openings = std::move(recorded.openings);
    std::vector<Wall> walls = wallsOnLines(lattice, marks);
    walls.insert(walls.end(), recorded.passageWalls.begin(), recorded.passageWalls.end());
    model.walls = tidyWalls(walls);
    findCorridors(model, recorded.passages, raster, lattice);
    setAreas(model);
    setExits(model, recorded.passages, lattice, raster, marks);
    return model;
}

MapModel buildMapModel(std::int32_t number, std::string name) {
    const auto draw = std::make_unique<kvDraw>();
    const auto features = std::make_unique<FeatureList>();
    makeDungeonWithFeatures(number, name.c_str(), *draw, *features);
    return buildMapModel(*draw, *features, number, std::move(name));
}

}  // namespace torvane::model
