#include "cli/batch_memory.h"

#include <unistd.h>

#include <algorithm>

#include "pictures/sheet_image.h"

namespace torvane::exporting {

namespace {

constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;
// A made map, its recorded picture and the encoder's own state.
constexpr std::uint64_t mapBytes = 8 * megabyte;
// The largest vector file of a map (an SVG drawing is about 2 MB) while it
// is encoded in memory, with room to spare.
constexpr std::uint64_t vectorBytes = 8 * megabyte;

}  // namespace

std::uint64_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t defaultMemoryBudget() {
    const std::uint64_t physical = physicalMemory();
    return physical == 0 ? 1024 * megabyte : physical / 4;
}

std::uint64_t bytesPerJob(PictureFormat format, double scale) {
    if (!isRaster(format)) {
        return mapBytes + vectorBytes;
    }
    const QSize size = sheetSizeAt(scale);
    return mapBytes + std::uint64_t{4} * static_cast<std::uint64_t>(size.width()) *
                          static_cast<std::uint64_t>(size.height());
}

int jobsWithinBudget(int wanted, std::int64_t maps, std::uint64_t perJob, std::uint64_t budget) {
    std::int64_t jobs =
        std::min<std::int64_t>(std::max(wanted, 1), std::max<std::int64_t>(maps, 1));
    if (perJob > 0) {
        jobs = std::min<std::int64_t>(
            jobs, static_cast<std::int64_t>(std::min<std::uint64_t>(budget / perJob, 1 << 20)));
    }
    return static_cast<int>(std::max<std::int64_t>(jobs, 1));
}

}  // namespace torvane::exporting
