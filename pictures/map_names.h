// The names a map goes by: the one drawn on the map on show, and the one an
// exported map carries, which is also the file name the save proposes.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::exporting {

// "kvDun<n>", the name of an exported map and the file name that the save
// dialog and a batch export give it (with the format's extension).
std::string exportName(std::int32_t number);
// "kvDun<n>.gif", the name of the map on show: the generator's default name,
// the one `torvane-cli dump N` draws too.
std::string mapName(std::int32_t number);

}  // namespace torvane::exporting
