#include "cli/batch_support.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace torvane::cli {

ProgressBar::ProgressBar(std::int64_t total, const char* items, const char* failures)
    : total_(total), items_(items), failures_(failures), shown_(isatty(STDERR_FILENO) != 0) {}

void ProgressBar::draw(std::int64_t done, std::int64_t failed) {
    if (!shown_) {
        return;
    }
    constexpr int barWidth = 40;
    const auto filled = static_cast<int>(total_ <= 0 ? barWidth : done * barWidth / total_);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(barWidth, '.');
    std::fprintf(stderr, "\r[%s] %3d%% %lld/%lld %s, %lld %s", bar.c_str(),
                 static_cast<int>(total_ <= 0 ? 100 : done * 100 / total_),
                 static_cast<long long>(done), static_cast<long long>(total_), items_,
                 static_cast<long long>(failed), failures_);
    std::fflush(stderr);
}

void ProgressBar::clear() {
    if (shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void runOnThreads(int threads, std::mutex& outputLock, const std::function<void()>& work,
                  const std::function<void()>& tick) {
    int running = threads;
    std::condition_variable finished;
    const auto worker = [&] {
        work();
        const std::lock_guard lock(outputLock);
        if (--running == 0) {
            finished.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    std::unique_lock lock(outputLock);
    while (!finished.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; })) {
        tick();
    }
    tick();
}

}  // namespace torvane::cli
