#include "cli/batch_memory.h"

#include <unistd.h>

#include <algorithm>

#include "model/map_model.h"
#include "pictures/model_files.h"
#include "pictures/sheet_image.h"

namespace torvane::exporting {

namespace {

constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;
// A made map, its recorded picture and the encoder's own state.
constexpr std::uint64_t mapBytes = 8 * megabyte;
// The largest vector file of a map (an SVG drawing is about 2 MB) while it
// is encoded in memory, with room to spare.
constexpr std::uint64_t vectorBytes = 8 * megabyte;
// A map's PNG image takes at most a sixteenth of a byte a pixel: measured
// from 0.013 (100 pixels a cell) to 0.028 (natural size) bytes a pixel.
constexpr std::uint64_t pixelsPerPngByte = 16;
// The copies of a PNG image's bytes held at once: the encoder's and the
// file's for a PNG file; for a Universal VTT file the PNG, its base64 (a
// third more), the text as it grows (up to twice its size) and the file's.
constexpr std::uint64_t pngCopies = 2;
constexpr std::uint64_t universalVttCopies = 8;

std::uint64_t pixelsOf(const QSize& size) {
    return static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
}

// The indices of a paletted PNG image of `pixels` (half a byte each) and its
// bytes, `copies` times.
std::uint64_t pngEncoding(std::uint64_t pixels, std::uint64_t copies) {
    return pixels / 2 + copies * pixels / pixelsPerPngByte;
}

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

std::uint64_t bytesPerJob(PictureFormat format, double scale, int pixelsPerCell) {
    if (isUniversalVtt(format)) {
        const std::uint64_t cells = std::uint64_t{model::gridColumns * model::gridRows} *
                                    static_cast<std::uint64_t>(pixelsPerCell * pixelsPerCell);
        return mapBytes + 4 * pixelsOf(cellsSheetSize(pixelsPerCell)) +
               pngEncoding(cells, universalVttCopies);
    }
    if (!isRaster(format)) {
        return mapBytes + vectorBytes;
    }
    const std::uint64_t pixels = pixelsOf(sheetSizeAt(scale));
    if (format != PictureFormat::Png) {
        return mapBytes + 4 * pixels;
    }
    // A PNG image is first drawn into palette indices, a byte a pixel; where
    // its texts need more colours it is drawn again as a 32-bit image, and
    // the indices' memory, given back, may stay with the allocator for the
    // next map (below 32 MB it does).
    return mapBytes + pixels + 4 * pixels + pngEncoding(pixels, pngCopies);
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
