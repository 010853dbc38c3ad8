// How many pictures a batch may hold at once: each job holds the picture it
// is writing, and a bitmap at scale 20 is half a gigabyte, so the jobs that
// run at a time are bounded by a memory budget as well as by the cores.
#pragma once

#include <cstdint>

#include "pictures/picture_formats.h"

namespace torvane::exporting {

// The machine's physical memory in bytes; 0 when the system does not say.
std::uint64_t physicalMemory();

// A quarter of the physical memory (1 GB when the system does not say): what
// a batch holds at most unless told otherwise.
std::uint64_t defaultMemoryBudget();

// What one job holds while it makes and writes a picture in `format` at
// `scale`: the image it paints for a bitmap or PNG (4 bytes a pixel; the
// encoders write it row by row), the drawing and the encoded file for the
// others, and the map and its recorded picture for all.
std::uint64_t bytesPerJob(PictureFormat format, double scale);

// The jobs to run at a time: `wanted`, but never more than there are maps,
// nor more than the budget holds (at least one, whatever the budget).
int jobsWithinBudget(int wanted, std::int64_t maps, std::uint64_t perJob, std::uint64_t budget);

}  // namespace torvane::exporting
