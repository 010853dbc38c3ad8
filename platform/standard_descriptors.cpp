#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace torvane::platform {

void openClosedStandardDescriptors() {
    // In order: a closed 0 takes the first open, so each open lands on the
    // descriptor it is meant for.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            _exit(1);
        }
    }
}

}  // namespace torvane::platform
