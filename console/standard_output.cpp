/*
 * Sends bytes to a file descriptor and turns a failed write into an error text or an exception.
 * StandardOutput gathers text and passes it on through flush, writeStandardOutput and writeAllTo.
 * Nothing is written on destruction, so a caller must finish with flush or lose the last part
 * block.
 */
#include "console/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torvane::exporting {

std::string systemReason(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::optional<std::string> writeAllTo(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemReason(errno);
        }
        if (written == 0) {
            // A count of zero sets no errno, so EIO supplies the reason; trying again instead
            // could loop for ever.
            return systemReason(EIO);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

void StandardOutput::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= blockBytes) {
        flush();
    }
}

void writeStandardOutput(std::string_view text) {
    if (const std::optional<std::string> reason =
            writeAllTo(STDOUT_FILENO, text.data(), text.size())) {
        throw OutputFailed("cannot write to standard output: " + *reason);
    }
}

void StandardOutput::flush() {
    // The buffer is emptied before the write, so after OutputFailed another flush does not send
    // the same text twice.
    const std::string pending = std::move(buffer_);
    buffer_.clear();
    writeStandardOutput(pending);
}

}  // namespace torvane::exporting
