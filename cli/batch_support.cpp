/*
 * Runs a caller's work function on several threads while the calling thread waits, and keeps a
 * one-line progress display on stderr. The workers share a count of those still running, guarded
 * by the caller's output lock, and the last one out wakes the waiting thread. Between waits that
 * thread calls tick with the lock held, so a tick must not take the same lock itself.
 */
#include "cli/batch_support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <string>
#include <system_error>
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
    // An empty total counts as complete, which also avoids dividing by zero. Otherwise 50 of 200
    // gives 50 * 40 / 200 = 10 filled places.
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

std::thread startThread(const std::function<void()>& body) {
    return std::thread(body);
}

ThreadsStarted runOnThreads(int threads, std::mutex& outputLock, const std::function<void()>& work,
                            const std::function<void()>& tick, const ThreadStarter& start) {
    int running = 0;
    std::condition_variable finished;
    const std::function<void()> worker = [&] {
        work();
        const std::lock_guard lock(outputLock);
        if (--running == 0) {
            finished.notify_all();
        }
    };
    ThreadsStarted result;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(std::max(threads, 0)));
    for (int t = 0; t < threads; ++t) {
        {
            // Counted before the start, since a worker may finish and count itself out before
            // start returns.
            const std::lock_guard lock(outputLock);
            ++running;
        }
        try {
            pool.push_back(start(worker));
            ++result.started;
        } catch (const std::system_error& e) {
            // Too many threads for the system now: the batch goes on with
            // those that run.
            const std::lock_guard lock(outputLock);
            // Takes back the count of the thread that never ran; otherwise the wait below would
            // never see zero.
            --running;
            result.failure = e.code().message();
            break;
        }
    }
    if (pool.empty()) {
        // Not one thread: the work is done here.
        work();
    } else {
        std::unique_lock lock(outputLock);
        // The wait gives up the lock while it sleeps and holds it again on return, so workers can
        // print between ticks.
        while (!finished.wait_for(lock, std::chrono::milliseconds(200),
                                  [&] { return running == 0; })) {
            tick();
        }
    }
    // A zero count means the work has returned, not that the threads have ended, and destroying an
    // unjoined std::thread terminates the program.
    for (std::thread& thread : pool) {
        thread.join();
    }
    const std::lock_guard lock(outputLock);
    tick();
    return result;
}

std::string threadsMessage(const ThreadsStarted& started, int wanted) {
    return "could start only " + std::to_string(std::max(started.started, 1)) + " of " +
           std::to_string(wanted) + " threads (" + started.failure +
           "); the rest of the work ran on those";
}

}  // namespace torvane::cli
