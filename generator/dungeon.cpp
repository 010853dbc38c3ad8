#include "generator/dungeon.h"

namespace torvane {

// Placeholder until the generator lands: the background only.
void makeDungeon(std::int32_t, const char* mapName, kvDraw& draw) {
    const int silver = draw.addColor(192, 192, 192);
    draw.addBox(0, 0, 499, 679, silver);
    draw.addText(360, 668, mapName, silver);
}

}  // namespace torvane
