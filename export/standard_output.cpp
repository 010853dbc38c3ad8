/*
 * Gathers text and writes it to standard output in blocks; a shorter remainder waits for flush.
 */
#include "export/standard_output.h"

#include <unistd.h>

#include "export/checked_file.h"

namespace torvane::exporting {

void StandardOutput::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= blockBytes) {
        flush();
    }
}

void StandardOutput::flush() {
    // Emptied before the write, so that a later flush never repeats text whose write failed.
    const std::string pending = std::move(buffer_);
    buffer_.clear();
    if (const std::optional<std::string> reason =
            writeAllTo(STDOUT_FILENO, pending.data(), pending.size())) {
        throw OutputFailed("cannot write to standard output: " + *reason);
    }
}

}  // namespace torvane::exporting
