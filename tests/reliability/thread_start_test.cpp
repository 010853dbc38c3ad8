// A batch whose threads cannot all start: the work is still done, on the
// threads that did start or on the calling thread, and the failure is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "cli/batch_support.h"

namespace torvane::cli {
namespace {

// Starts `allowed` threads, then fails as a system out of threads does.
ThreadStarter startingOnly(int allowed) {
    auto started = std::make_shared<int>(0);
    return [started, allowed](const std::function<void()>& body) {
        if ((*started)++ >= allowed) {
            throw std::system_error(EAGAIN, std::generic_category());
        }
        return std::thread(body);
    };
}

TEST(ThreadStart, TheWorkIsDoneOnTheThreadsThatStart) {
    struct Row {
        const char* name;
        int allowed;
        int started;
        bool failed;
    };
    const Row rows[] = {
        {"all start", 100, 8, false}, {"some start", 3, 3, true}, {"none starts", 0, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        std::mutex lock;
        int ticks = 0;
        const ThreadsStarted result = runOnThreads(
            8, lock,
            [&] {
                while (next++ < 1000) {
                    ++done;
                }
            },
            [&] { ++ticks; }, startingOnly(row.allowed));
        EXPECT_EQ(done, 1000);
        EXPECT_EQ(result.started, row.started);
        EXPECT_EQ(result.failure.empty(), !row.failed);
        EXPECT_GE(ticks, 1) << "no last tick for the progress bar";
        if (row.failed) {
            EXPECT_EQ(result.failure, std::system_category().message(EAGAIN));
            const std::string line = threadsMessage(result, 8);
            EXPECT_EQ(line.find('\n'), std::string::npos);
            EXPECT_TRUE(line.starts_with(
                "could start only " + std::to_string(std::max(row.started, 1)) + " of 8 threads"))
                << line;
        }
    }
}

}  // namespace
}  // namespace torvane::cli
