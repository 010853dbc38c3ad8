// What the commands that work through a range of maps share: a progress bar
// on stderr, and a pool of threads that share one output lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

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

// Runs `work` on `threads` threads until each has returned, calling `tick`
// under `outputLock` about five times a second meanwhile and once at the end.
void runOnThreads(int threads, std::mutex& outputLock, const std::function<void()>& work,
                  const std::function<void()>& tick);

}  // namespace torvane::cli
