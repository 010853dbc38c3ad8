#include "model/map_model.h"

#include <utility>

#include "model/model_parts.h"

namespace torvane::model {

MapModel buildMapModel(const kvDraw& draw, std::int32_t number, std::string name) {
    MapModel model;
    model.number = number;
    model.name = std::move(name);

    SheetRaster raster(draw);
    model.pillars = takePillars(draw, raster);
    const EdgeLattice lattice(raster);
    FeatureMarks marks;
    model.doors = findDoors(draw, lattice, marks);
    std::vector<Room> rooms = findRooms(draw, raster);
    model.openings = findOpenings(lattice, rooms, model.pillars, model.doors.size(), marks);
    model.walls = wallsOnLines(lattice, marks);
    for (const Wall& wall : wallsBetweenLines(draw, raster)) {
        model.walls.push_back(wall);
    }
    setExits(rooms, model, lattice, raster, marks);
    model.rooms = std::move(rooms);

    for (int cy = 0; cy < gridRows; ++cy) {
        for (int cx = 0; cx < gridColumns; ++cx) {
            if (!floorCell(raster, cx, cy)) {
                continue;
            }
            bool inRoom = false;
            for (const Room& r : model.rooms) {
                inRoom = inRoom || (cx * cellUnits >= r.x && cx * cellUnits < r.x + r.width &&
                                    cy * cellUnits >= r.y && cy * cellUnits < r.y + r.height);
            }
            if (!inRoom) {
                model.corridorCells.push_back(Cell{cx, cy});
            }
        }
    }
    return model;
}

}  // namespace torvane::model
