// The feature records a generation keeps beside its drawing list: they leave
// the list as it is, account for every command once and in order, and say
// truly what each group of commands draws.
#include "generator/features.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "drawing/draw_list.h"
#include "dump/map_dump.h"
#include "generator/dungeon.h"

namespace torvane {
namespace {

// Maps with erased rooms (1, 1000001), a full block (2), a shared junction
// (111), column-6 and row-8 draws (703, 708) and overlapping rooms (12).
const std::int32_t numbers[] = {1, 2, 12, 111, 703, 708, 1000001};

// One run fills both the list and the records, so the command indices in a Feature can be used
// directly on draw. The number is used at construction only; the tests read the results through
// the two pointers.
struct Recorded {
    std::unique_ptr<kvDraw> draw = std::make_unique<kvDraw>();
    std::unique_ptr<FeatureList> features = std::make_unique<FeatureList>();
    explicit Recorded(std::int32_t number) {
        makeDungeonWithFeatures(number, "kvDun", *draw, *features);
    }
};

// Map units to sheet units: two sheet units for each map unit plus a margin of 10, so x 30 gives
// 70.
int sheetX(int x) {
    return 2 * x + 10;
}
// The same scale with a margin of 20, so y 30 gives 80.
int sheetY(int y) {
    return 2 * y + 20;
}

// The line command i as (x1, y1, x2, y2) in sheet units, from the command
// before it, the lower end first.
struct SheetLine {
    int x1, y1, x2, y2, colour, width;
};
// Needs i of at least 1, since the start point is stored in the move at i - 1. Sorting each
// coordinate apart gives the true ends only for lines along an axis; it lets the checks ignore
// which way a line was drawn.
SheetLine lineAt(const kvDraw& draw, int i) {
    const int ax = draw.x[i - 1];
    const int ay = draw.y[i - 1];
    const int bx = draw.x[i];
    const int by = draw.y[i];
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx),
            std::max(ay, by), draw.color[i],    draw.width[i]};
}

TEST(FeatureRecords, LeaveTheMapAsItIs) {
    for (const std::int32_t number : numbers) {
        const Recorded recorded(number);
        const auto plain = std::make_unique<kvDraw>();
        makeDungeon(number, "kvDun", *plain);
        // Both dumps get 0 as their draws count, so the comparison is of the drawing lists alone.
        EXPECT_EQ(dumpText(*recorded.draw, 0), dumpText(*plain, 0)) << number;
    }
}

TEST(FeatureRecords, TileTheListInOrder) {
    for (const std::int32_t number : numbers) {
        const Recorded recorded(number);
        // The first command that no record has claimed yet. Each record must start there, so a gap
        // makes f.first larger and an overlap makes it smaller.
        int next = 0;
        for (const Feature& f : *recorded.features) {
            EXPECT_EQ(f.first, next) << number << ": a gap or an overlap before a record of kind "
                                     << static_cast<int>(f.kind);
            // An empty record would pass the check above without owning a command, so it is ruled
            // out here.
            EXPECT_GT(f.commands, 0) << number;
            next = f.first + f.commands;
        }
        // Catches commands left over after the last record, which the loop cannot see.
        EXPECT_EQ(next, recorded.draw->commandCount) << number;
        EXPECT_EQ(recorded.features->end()[-2].kind, FeatureKind::CreditLine);
        EXPECT_EQ(recorded.features->end()[-1].kind, FeatureKind::MapName);
    }
}

TEST(FeatureRecords, SayWhatTheirCommandsDraw) {
    for (const std::int32_t number : numbers) {
        const Recorded recorded(number);
        const kvDraw& draw = *recorded.draw;
        // Filled as the records are read, so a walls record finds its room only if the floor
        // record came earlier in the list.
        std::map<int, Feature> floors;  // by room
        std::set<int> erased;
        std::set<int> numbered;
        for (const Feature& f : *recorded.features) {
            const int last = f.first + f.commands - 1;
            switch (f.kind) {
                case FeatureKind::RoomFloor: {
                    EXPECT_TRUE(floors.emplace(f.room, f).second) << number;
                    // Blocks are 40 map units wide and high: a floor starting at x 85 belongs to
                    // column 2.
                    EXPECT_EQ(f.blockColumn, f.x1 / 40);
                    EXPECT_EQ(f.blockRow, f.y1 / 40);
                    EXPECT_EQ(draw.code[last], codeBox);
                    // The floor is a move to one corner and a box to the other. The x2 side is
                    // read from the box and the y2 side from the move before it; for x2 = 30 the
                    // box must hold 71.
                    EXPECT_EQ(draw.x[last], sheetX(f.x2) + 1) << number;
                    EXPECT_EQ(draw.y[last - 1], sheetY(f.y2) - 1) << number;
                    break;
                }
                case FeatureKind::RoomWalls:
                    EXPECT_EQ(f.commands, 8) << number;  // four lines, each with its move
                    // An assertion that ends the test, because floors[f.room] would otherwise
                    // insert an empty floor that the closing loop would count as a room.
                    ASSERT_EQ(floors.count(f.room), 1u) << number;
                    EXPECT_EQ(floors[f.room].x1, f.x1);
                    EXPECT_EQ(floors[f.room].y2, f.y2);
                    break;
                case FeatureKind::Door:
                case FeatureKind::DoorLeaf: {
                    // The last line is the leaf (width 1) when closed, else the
                    // white gap; either lies on the recorded gap.
                    const SheetLine l = lineAt(draw, last);
                    EXPECT_EQ(l.width == 1, f.closed) << number;
                    EXPECT_EQ(l.x1, sheetX(f.x1)) << number;
                    EXPECT_EQ(l.y1, sheetY(f.y1)) << number;
                    EXPECT_EQ(l.x2, sheetX(f.x2)) << number;
                    EXPECT_EQ(l.y2, sheetY(f.y2)) << number;
                    EXPECT_TRUE(f.x1 == f.x2 || f.y1 == f.y2);
                    EXPECT_NE(f.blockColumn, -1) << number;
                    break;
                }
                case FeatureKind::Opening:
                case FeatureKind::PillaredOpening: {
                    // The record starts with the move, so the line that cuts the gap is at first +
                    // 1.
                    const SheetLine gap = lineAt(draw, f.first + 1);
                    EXPECT_EQ(gap.width, 3);
                    EXPECT_EQ(gap.x1, sheetX(f.x1)) << number;
                    EXPECT_EQ(gap.y2, sheetY(f.y2)) << number;
                    EXPECT_NE(f.room, -1);
                    EXPECT_NE(f.other, -1);
                    break;
                }
                case FeatureKind::Corridor:
                case FeatureKind::CorridorErased:
                case FeatureKind::Passage:
                    EXPECT_EQ(lineAt(draw, f.first + 1).width, 17) << number;
                    break;
                case FeatureKind::RoomErased:
                    // The insertion fails on a repeat, so a room erased twice is caught.
                    EXPECT_TRUE(erased.insert(f.room).second);
                    break;
                case FeatureKind::RoomNumber: {
                    // A text command carries its text's slot in its code, offset by codeTextBase.
                    // The range is checked before the slot is used as an index.
                    const int k = draw.code[f.first] - codeTextBase;
                    ASSERT_TRUE(k >= 0 && k < kvDraw::maxTexts) << number;
                    EXPECT_EQ(std::atoi(draw.texts[k].get()), f.number);
                    EXPECT_EQ(draw.x[f.first], sheetX(f.x1));
                    EXPECT_TRUE(numbered.insert(f.room).second);
                    // Numbers must run 1, 2, 3 in record order: the room just inserted makes the
                    // set's size equal to its own number.
                    EXPECT_EQ(f.number, static_cast<int>(numbered.size()));
                    break;
                }
                case FeatureKind::GridDots:
                    EXPECT_EQ(f.commands, 8336);
                    break;
                default:
                    break;
            }
        }
        // Every room made is numbered or erased, never both.
        for (const auto& [room, floor] : floors) {
            // Comparing the two conditions for inequality also fails a room that is neither
            // numbered nor erased.
            EXPECT_NE(erased.count(room) == 1, numbered.count(room) == 1) << number << " " << room;
        }
    }
}

TEST(FeatureRecords, AFullListRefusesTheNextRecord) {
    const auto list = std::make_unique<FeatureList>();
    for (std::size_t i = 0; i < FeatureList::capacity; ++i) {
        list->add(Feature{});
    }
    EXPECT_THROW(list->add(Feature{}), std::length_error);
    // The refused record must not have changed the size.
    EXPECT_EQ(list->size(), FeatureList::capacity);
}

}  // namespace
}  // namespace torvane
