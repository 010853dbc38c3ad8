/*
 * Turns a drawing list and its feature records into a finished map model, or first has both
 * generated from a number and a name. Pillars are taken before the edge lattice is built from the
 * same raster, and the lattice and marks then serve the later steps. Reading the features comes
 * before the walls, and cell areas before the corridors and exits that use them.
 */
#include "model/map_model.h"

#include <memory>
#include <utility>
#include <vector>

#include "generator/dungeon.h"
#include "model/model_parts.h"
#include "model/wall_lines.h"

namespace torvane::model {

MapModel buildMapModel(const kvDraw& draw, const FeatureList& features, std::int32_t number,
                       std::string name) {
    MapModel model;
    model.number = number;
    model.name = std::move(name);

    SheetRaster raster(draw, features);
    model.pillars = takePillars(draw, features, raster);
    const auto lattice = std::make_unique<EdgeLattice>(raster);
    const auto marks = std::make_unique<FeatureMarks>();
    RecordedFeatures recorded =
        readFeatures(draw, features, model.pillars, raster, *lattice, *marks);
    model.rooms = std::move(recorded.rooms);
    model.doors = std::move(recorded.doors);
    model.openings = std::move(recorded.openings);
    LinePieces onLines;
    std::vector<Wall> walls = wallsOnLines(*lattice, *marks, onLines);
    // Remembers where the walls from grid lines end and the passage walls begin, so tidyWalls can
    // tell them apart; take it before the insert.
    const std::size_t others = walls.size();
    walls.insert(walls.end(), recorded.passageWalls.begin(), recorded.passageWalls.end());
    model.walls = tidyWalls(std::move(walls), &onLines, others);
    const CellAreas cellAreas = setAreas(model, features, raster, *lattice, *marks);
    findCorridors(model, recorded.passages, raster, *lattice, cellAreas);
    setExits(model, recorded.passages, cellAreas, *marks);
    return model;
}

MapModel buildMapModel(std::int32_t number, std::string name) {
    const auto draw = std::make_unique<kvDraw>();
    const auto features = std::make_unique<FeatureList>();
    makeDungeonWithFeatures(number, name.c_str(), *draw, *features);
    return buildMapModel(*draw, *features, number, std::move(name));
}

}  // namespace torvane::model
