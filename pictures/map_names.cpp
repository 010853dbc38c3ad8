/*
 * Derives a map's names from its number: exported copies gain a suffix for each thing left out,
 * while the map on show takes the generator's default.
 */
#include "pictures/map_names.h"

#include "drawing/sheet.h"
#include "dump/map_dump.h"
#include "pictures/made_map.h"

namespace torvane::exporting {

std::string exportName(std::int32_t number) {
    return torvane::mapName(number, MapNameFor::Export);
}

std::string exportName(std::int32_t number, const LeaveOut& leaveOut) {
    std::string name = exportName(number);
    if (leaveOut.roomNumbers) {
        name += "-players";
    }
    // The order is fixed: "-players" comes before "-no-grid".
    if (leaveOut.gridDots) {
        name += "-no-grid";
    }
    return name;
}

std::string mapName(std::int32_t number) {
    return defaultMapName(number);
}

}  // namespace torvane::exporting
