// Writing to stdout checked as it goes: the first write that fails stops the
// command (a full disk, /dev/full, a closed terminal), instead of a run that
// goes on for minutes and reports at its end.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torvane::exporting {

// Writes every byte to the file descriptor, however many calls it takes;
// returns the system's reason when a write fails.
std::optional<std::string> writeAllTo(int fd, const char* data, std::size_t size);

// The system's text for an error number, on any thread.
std::string systemReason(int error);

// Thrown by StandardOutput when a write fails; what() is the one line to
// report: "cannot write to standard output: <the system's reason>".
class OutputFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes all of `text` to stdout at once, checking the write; throws
// OutputFailed when it fails.
void writeStandardOutput(std::string_view text);

// Gathers what is written and hands it to stdout in blocks of 4 KB (a few
// dozen digest lines, so a failing stdout is found within moments), and
// whatever is left on flush, checking every write. The standard library
// alone: torvane-cli's dump writes through it without loading Qt.
class StandardOutput {
  public:
    void write(std::string_view text);
    void flush();

  private:
    static constexpr std::size_t blockBytes = 4 * 1024;
    std::string buffer_;
};

}  // namespace torvane::exporting
