// Whether this build takes the generator's fast paths: the special cases that
// make the common maps faster by more code, each standing in for a general
// path that gives the same strokes, draws and grid marks. A build for the
// smallest code (-Os, -Oz: the web page, which has a size budget) leaves
// them out and runs the general paths instead.
#pragma once

namespace torvane {

#if defined(__OPTIMIZE_SIZE__)
inline constexpr bool fastPaths = false;
#else
inline constexpr bool fastPaths = true;
#endif

}  // namespace torvane
