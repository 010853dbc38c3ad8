// The room key: what a game master reads at the table.
#include <string>
#include <tuple>
#include <vector>

#include "model/map_files.h"

namespace torvane::model {

namespace {

// Control characters of the name shown as \xNN; Markdown's own signs escaped.
std::string plainText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    static const std::string_view special = "\\`*_{}[]<>()#+-.!|";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            if (special.find(ch) != std::string_view::npos) {
                out += '\\';
            }
            out += ch;
        }
    }
    return out;
}

std::string kindWords(ExitKind kind, int count) {
    const bool many = count > 1;
    switch (kind) {
        case ExitKind::Door:
            return many ? "doors" : "door";
        case ExitKind::Doorway:
            return many ? "open doorways" : "open doorway";
        case ExitKind::Opening:
            return many ? "openings" : "opening";
        case ExitKind::Pillars:
            break;
    }
    return many ? "openings with pillars" : "opening with pillars";
}

std::string squares(int mapUnits) {
    return std::to_string(mapUnits / cellUnits);
}
std::string feet(int mapUnits) {
    return std::to_string(mapUnits / cellUnits * feetPerCell);
}

}  // namespace

std::string roomKey(const MapModel& model) {
    std::string out = "# " + plainText(model.name) + "\n\n";
    out += "Dungeon number " + std::to_string(model.number) + ", " +
           std::to_string(model.rooms.size()) + (model.rooms.size() == 1 ? " room" : " rooms") +
           ". A square is one cell of the map's grid, " + std::to_string(feetPerCell) +
           " feet across.\n";
    for (const Room& room : model.rooms) {
        out += "\n## Room " + std::to_string(room.number) + "\n\n";
        out += squares(room.width) + " by " + squares(room.height) + " squares (" +
               feet(room.width) + " by " + feet(room.height) + " feet).\n\n";
        // Exits of one kind on one side to one place are counted, not repeated.
        std::vector<std::tuple<Side, ExitKind, int, int>> lines;
        for (const Exit& e : room.exits) {
            bool counted = false;
            for (auto& [side, kind, to, count] : lines) {
                if (side == e.side && kind == e.kind && to == e.to) {
                    ++count;
                    counted = true;
                }
            }
            if (!counted) {
                lines.emplace_back(e.side, e.kind, e.to, 1);
            }
        }
        if (lines.empty()) {
            out += "No exits.\n";
        }
        for (const auto& [side, kind, to, count] : lines) {
            out += std::string("- ") + sideName(side) + ": " +
                   (count > 1 ? std::to_string(count) + " " : "") + kindWords(kind, count) +
                   (to == corridorExit ? " onto a corridor" : " to room " + std::to_string(to)) +
                   "\n";
        }
    }
    return out;
}

}  // namespace torvane::model
