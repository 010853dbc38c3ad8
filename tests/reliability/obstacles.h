// What makes a save fail, for real: a folder the writer may not write into
// (even when the tests run as root), a full file system, a limit on the size
// of files. Each is a guard that holds for as long as it lives, in this
// process, or a change applied in a child process before it starts.
#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>
#include <string>

namespace torvane::reliability {

// Takes from this thread the capabilities that let root write anywhere
// (overriding permissions, owning every file), so that permissions apply to
// it as to anyone; gives them back when it goes. Does nothing for other users.
class WithoutFileOverride {
  public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

  private:
    bool dropped_ = false;
    unsigned saved_[2] = {0, 0};  // the effective sets before
};

// The same for a child process, from before it starts its program: the
// capabilities are taken from its bounding set, so the program never gets
// them. For QProcess::setChildProcessModifier.
void dropFileOverrideInChild();

// Limits the size of the files this process writes, as a full disk would stop
// a write midway; the limit's signal is ignored, so the write fails with an
// error instead.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(off_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long long savedCurrent_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// The same limit for a child process, from before it starts its program.
void limitFileSizeInChild(off_t bytes);

// A small tmpfs mounted on an empty folder, unmounted when it goes. Mounting
// needs root; `error` tells why it did not happen.
class SmallFileSystem {
  public:
    SmallFileSystem(const QString& folder, const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

  private:
    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};

// Whether a new file really cannot be made in `folder` by this thread now:
// tried, and removed again if it could.
bool refusesNewFiles(const QString& folder);

}  // namespace torvane::reliability
