// The names a map goes by: the one drawn on the map on show, and the one an
// exported map carries, which is also the file name the save proposes.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::exporting {

struct LeaveOut;

// "kvDun<n>", the name of an exported map and the file name that the save
// dialog and a batch export give it (with the format's extension).
std::string exportName(std::int32_t number);
// The name of a copy that leaves out what `leaveOut` names, without an
// extension: "kvDun12", with "-players" when the room numbers are left out
// and "-no-grid" when the grid dots are ("kvDun12-players-no-grid"). The save
// dialog proposes it and the browser page downloads under it.
std::string exportName(std::int32_t number, const LeaveOut& leaveOut);
// "kvDun<n>.gif", the name of the map on show: the generator's default name,
// the one `torvane-cli dump N` draws too.
std::string mapName(std::int32_t number);

}  // namespace torvane::exporting
