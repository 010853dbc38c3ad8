// Test support: a generation set up as the driver sets it, on a drawing list of
// the test's own, and the commands drawn shown as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/draw_list.h"
#include "dump/map_dump.h"
#include "generator/cell_grid.h"
#include "generator/generation.h"
#include "generator/map_helpers.h"
#include "generator/path.h"
#include "generator/random.h"

namespace torvane::testing {

// The slots initSheet gives on a fresh list.
constexpr int white = 0;
constexpr int black = 1;
constexpr int red = 2;
constexpr int grey = 9;
constexpr int silver = 10;

// The two lines of commands of one map-unit line, with the driver's transform
// (sheet = (map + (5, 10)) x 2) written out.
inline std::string mapLine(int x1, int y1, int x2, int y2, int colour, int width) {
    return "move " + std::to_string((x1 + 5) * 2) + ' ' + std::to_string((y1 + 10) * 2) + ' ' +
           std::to_string(colour) + "\nline " + std::to_string((x2 + 5) * 2) + ' ' +
           std::to_string((y2 + 10) * 2) + ' ' + std::to_string(colour) + ' ' +
           std::to_string(width) + '\n';
}

// A closed door as drawDoorV draws it, at map (x, y).
inline std::string doorV(int x, int y, bool closed) {
    return mapLine(x, y - 4, x, y + 4, black, 3) + mapLine(x, y - 2, x, y + 2, white, 3) +
           (closed ? mapLine(x, y - 2, x, y + 2, black, 1) : "");
}

inline std::string doorH(int x, int y, bool closed) {
    return mapLine(x - 4, y, x + 4, y, black, 3) + mapLine(x - 2, y, x + 2, y, white, 3) +
           (closed ? mapLine(x - 2, y, x + 2, y, black, 1) : "");
}

inline std::string doorLeaf(int x1, int y1, int x2, int y2) {
    return mapLine(x1, y1, x2, y2, white, 3) + mapLine(x1, y1, x2, y2, black, 1);
}

// A room with the given bounds and corner (its outline as setShape makes it).
inline std::unique_ptr<Room> roomAt(int minX, int minY, int maxX, int maxY, int orientation = 0) {
    auto room = std::make_unique<Room>(0);
    room->reset();
    room->add(minX, minY);
    room->add(minX, maxY);
    room->add(maxX, maxY);
    room->add(maxX, minY);
    room->closed = true;
    room->orientation = orientation;
    return room;
}

// Seeds the random state so that the next raw draw is k: the state after the
// draw is k x 2^16, and the seed is the state before it.
inline void nextRawDraw(RandomState& state, int k) {
    std::uint32_t inverse = 22695477;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i) {
        inverse *= 2 - 22695477u * inverse;
    }
    const std::uint32_t after = static_cast<std::uint32_t>(k) << 16;
    Random seeded(state, static_cast<std::int32_t>((after - 1) * inverse));
}

// A generation as the driver builds it, on a drawing list of the test's own,
// before anything is drawn.
class MapStateTest : public ::testing::Test {
  protected:
    MapStateTest() { restart(); }

    // A fresh list and a fresh generation on it.
    void restart() {
        gen.reset();
        draw = std::make_unique<kvDraw>();
        gen = std::make_unique<Generation>(1, *draw);
        grid = &gen->grid;
        drawsAtStart = gen->randomState.draws;
    }

    void nextRawDraw(int k) { testing::nextRawDraw(gen->randomState, k); }

    // The commands drawn so far, one per line.
    std::string drawn() const {
        std::string text;
        for (int i = 0; i < draw->commandCount; ++i) {
            appendCommandLine(text, *draw, i);
        }
        return text;
    }

    std::uint64_t drawsSinceStart() const { return gen->randomState.draws - drawsAtStart; }

    std::unique_ptr<kvDraw> draw;
    std::unique_ptr<Generation> gen;
    IntArray* grid = nullptr;  // the generation's grid
    std::uint64_t drawsAtStart = 0;
};

}  // namespace torvane::testing
