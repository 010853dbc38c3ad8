// How the programs ask the C library's allocator to keep freed memory.
//
// A map's working storage (the drawing list, a dump's text, a sheet-sized
// image) is a few hundred kilobytes to a few megabytes, allocated and freed
// once per map. By default glibc hands blocks that large back to the system
// when they are freed (munmap, or trimming the heap's top), so the next map's
// block is fresh memory whose every page faults on first touch. On a virtual
// machine a fault costs microseconds: a dump of one map took 100 faults and
// 0.85 to 1 ms against 0.35 to 0.41 ms with the memory kept (BM_DumpMap,
// pinned, this setting applied through GLIBC_TUNABLES).
#pragma once

namespace torvane::platform {

// Keeps blocks below 32 MB on the heap and freed memory in the process for
// the next allocation, instead of returning it to the system at once. Call it
// once, first thing in main(); it changes nothing where the allocator is not
// glibc's (a sanitizer's allocator, for one).
void keepFreedMemory();

}  // namespace torvane::platform
