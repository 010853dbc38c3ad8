#include "pictures/map_names.h"

#include "dump/map_dump.h"

namespace torvane::exporting {

std::string exportName(std::int32_t number) {
    return "kvDun" + std::to_string(number);
}

std::string mapName(std::int32_t number) {
    return defaultMapName(number);
}

}  // namespace torvane::exporting
