// What bounds a batch and its output: the jobs that fit a memory budget, and
// a stdout whose first failed write stops the command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/batch_memory.h"
#include "console/standard_output.h"

namespace torvane::exporting {
namespace {

constexpr std::uint64_t mb = std::uint64_t{1} << 20;

TEST(BatchMemory, JobsAreBoundedByTheMapsAndTheBudget) {
    const std::uint64_t bigPng = bytesPerJob(PictureFormat::Png, 20, 100);
    // A PNG image holds its encoding besides the image; a bitmap is written
    // from the image row by row.
    EXPECT_GT(bigPng, 8 * mb + 4ull * 10000 * 13600);
    EXPECT_EQ(bytesPerJob(PictureFormat::Bitmap, 20, 100), 8 * mb + 4ull * 10000 * 13600);
    EXPECT_EQ(bytesPerJob(PictureFormat::Bitmap, 1, 400), 8 * mb + 4ull * 500 * 680);
    EXPECT_EQ(bytesPerJob(PictureFormat::Svg, 20, 400), 16 * mb);
    // A Universal VTT file's picture grows with its pixels per cell, whatever
    // the scale, and is the same under both extensions.
    const std::uint64_t bigVtt = bytesPerJob(PictureFormat::UniversalVtt, 1, 400);
    EXPECT_GT(bigVtt, 4ull * 9800 * 13200);
    EXPECT_EQ(bytesPerJob(PictureFormat::Uvtt, 20, 400), bigVtt);
    EXPECT_LT(bytesPerJob(PictureFormat::UniversalVtt, 1, 100), 64 * mb);
    EXPECT_LT(bytesPerJob(PictureFormat::UniversalVtt, 1, 399), bigVtt);
    struct Row {
        const char* name;
        int wanted;
        std::int64_t maps;
        std::uint64_t perJob;
        std::uint64_t budget;
        int jobs;
    };
    const Row rows[] = {
        {"all cores, small pictures", 16, 1000, 10 * mb, 4096 * mb, 16},
        {"never more jobs than maps", 16, 3, 10 * mb, 4096 * mb, 3},
        {"big pictures, fewer jobs", 16, 1000, bigPng, 6000 * mb, 8},
        {"a budget below one picture still runs one", 16, 1000, bigPng, 100 * mb, 1},
        {"exactly the budget", 4, 10, 100 * mb, 300 * mb, 3},
        {"one map", 1, 1, bigPng, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(jobsWithinBudget(row.wanted, row.maps, row.perJob, row.budget), row.jobs);
    }
    EXPECT_GT(defaultMemoryBudget(), 0u);
    EXPECT_LE(defaultMemoryBudget(), physicalMemory());
}

// stdout sent to /dev/full for as long as it lives.
class FullStdout {
  public:
    FullStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        close(full);
    }
    ~FullStdout() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    FullStdout(const FullStdout&) = delete;
    FullStdout& operator=(const FullStdout&) = delete;

  private:
    int saved_;
};

TEST(StandardOutputTest, TheFirstFailedWriteThrowsWithTheSystemsReason) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const FullStdout full;
    StandardOutput out;
    // Less than a block is only gathered; the flush writes it and fails.
    out.write("1 abc\n");
    try {
        out.flush();
        ADD_FAILURE() << "the flush into /dev/full succeeded";
    } catch (const OutputFailed& e) {
        EXPECT_STREQ(e.what(), "cannot write to standard output: No space left on device");
    }
    // A block's worth fails at once, without a flush.
    EXPECT_THROW(out.write(std::string(100000, 'x')), OutputFailed);
}

}  // namespace
}  // namespace torvane::exporting
