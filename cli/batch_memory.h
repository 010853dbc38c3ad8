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

// What one job holds at most while it makes and writes a picture in
// `format` at `scale` (bitmaps, PNG images) or `pixelsPerCell` (Universal
// VTT files), measured as the peak resident memory of one job against a run
// that writes room keys: the map, its recording and the encoder's state for
// all; for pictures made of pixels the image drawn (4 bytes a pixel; for a
// PNG image its first attempt into palette indices besides, a byte a
// pixel), and for PNG images, in Universal VTT files too, the palette
// indices (4 bits a
// pixel where a map's few colours are stored as a palette; a picture of more
// colours frees them after a few rows) and the encoded bytes with their
// copies (a Universal VTT file holds its PNG, the PNG as base64 and the
// text twice). A batch's resident memory stays within the jobs' sum plus a
// fixed margin, fixedMargin.
std::uint64_t bytesPerJob(PictureFormat format, double scale, int pixelsPerCell);

// What a batch holds besides its jobs, whatever their number: the program
// itself with its libraries, fonts and caches (about 20 MB), and the
// allocator's slack.
inline constexpr std::uint64_t fixedMargin = std::uint64_t{64} << 20;

// The jobs to run at a time: `wanted`, but never more than there are maps,
// nor more than the budget holds (at least one, whatever the budget).
int jobsWithinBudget(int wanted, std::int64_t maps, std::uint64_t perJob, std::uint64_t budget);

}  // namespace torvane::exporting
