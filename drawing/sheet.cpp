/*
 * Spells a map's number in decimal, sign included: -3 exports as kvDun-3, shows as kvDun-3.gif.
 */
#include "drawing/sheet.h"

namespace torvane {

std::string mapName(std::int32_t number, MapNameFor use) {
    std::string name = "kvDun" + std::to_string(number);
    if (use == MapNameFor::Show) {
        name += ".gif";
    }
    return name;
}

}  // namespace torvane
