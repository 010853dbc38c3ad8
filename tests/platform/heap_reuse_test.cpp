// The heap setting keeps a freed map-sized block for the next map: touching
// the same amount of memory again costs no new page faults. Without it glibc
// returns such blocks to the system, and every page faults again.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/heap_reuse.h"

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Through volatile pointers, so the compiler cannot drop the allocations.
void* (*volatile allocate)(std::size_t) = std::malloc;
void (*volatile release)(void*) = std::free;

// Allocates the blocks of one map, writes every byte, frees them; returns
// the page faults it took.
long faultsOfOneMap(const std::size_t* sizes, std::size_t count) {
    const long before = minorFaults();
    void* blocks[8] = {};
    for (std::size_t i = 0; i < count; ++i) {
        blocks[i] = allocate(sizes[i]);
        EXPECT_NE(blocks[i], nullptr);
        std::memset(blocks[i], static_cast<int>(i + 1), sizes[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        release(blocks[i]);
    }
    return minorFaults() - before;
}

TEST(HeapReuse, AMapsBlocksAreReusedWithoutNewPageFaults) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has its own policy";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is glibc's";
#else
    torvane::platform::keepFreedMemory();
    struct Row {
        const char* what;
        std::size_t sizes[3];
        std::size_t count;
    };
    const Row rows[] = {
        {"drawing list and dump text", {330 * 1024, 310 * 1024, 0}, 2},
        {"a 500 by 680 image", {500 * 680 * 4, 0, 0}, 1},
        {"an image at twice the size, beside a list", {1000 * 1360 * 4, 330 * 1024, 0}, 2},
    };
    for (const Row& row : rows) {
        faultsOfOneMap(row.sizes, row.count);  // the first map takes its pages
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < row.count; ++i) {
            bytes += row.sizes[i];
        }
        const long pages = static_cast<long>(bytes / 4096);
        const long faults = faultsOfOneMap(row.sizes, row.count);
        EXPECT_LT(faults, pages / 20)
            << row.what << ": " << faults << " faults for " << pages << " pages";
    }
#endif
}

}  // namespace
