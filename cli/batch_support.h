// What the commands that work through a range of maps share: a progress bar
// on stderr, and a pool of threads that share one output lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace torvane::cli {

// The progress bar on stderr, redrawn in place; shown only when stderr is a
// terminal. Callers hold the pool's output lock while they draw or clear it,
// so that an error line never lands inside the bar.
class ProgressBar {
  public:
    // `items` names what is counted ("maps", "files"), `failures` what the
    // second count means ("failed", "not written").
    ProgressBar(std::int64_t total, const char* items, const char* failures);

    void draw(std::int64_t done, std::int64_t failed);
    // Clears the bar's line, before an error line or the summary.
    void clear();

  private:
    std::int64_t total_;
    const char* items_;
    const char* failures_;
    bool shown_;
};

// Starts a thread that runs `body`; throws std::system_error when the system
// cannot start one. Tests start threads their own way.
using ThreadStarter = std::function<std::thread(const std::function<void()>& body)>;
std::thread startThread(const std::function<void()>& body);

// How many of the threads asked for started, and why the next did not.
struct ThreadsStarted {
    int started = 0;
    std::string failure;  // empty when all started
};

// Runs `work` on `threads` threads until each has returned, calling `tick`
// under `outputLock` about five times a second meanwhile and once at the end.
// When the system cannot start them all, the work runs on those that did
// start, or on the calling thread when none did.
ThreadsStarted runOnThreads(int threads, std::mutex& outputLock, const std::function<void()>& work,
                            const std::function<void()>& tick,
                            const ThreadStarter& start = startThread);

// The one line that says that only some threads started.
std::string threadsMessage(const ThreadsStarted& started, int wanted);

}  // namespace torvane::cli
