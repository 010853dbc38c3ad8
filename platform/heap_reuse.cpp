#include "platform/heap_reuse.h"

// Any C library header says which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace torvane::platform {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks from 32 MB up (images at large scales) still come straight from
    // the system and go back when freed; a setting glibc refuses leaves its
    // default, which is only slower.
    constexpr int largestHeapBlock = 32 * 1024 * 1024;
    constexpr int keptWhenFreed = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, keptWhenFreed);
#endif
}

}  // namespace torvane::platform
