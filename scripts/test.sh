#!/usr/bin/env bash
# Installs what is missing, builds incrementally and runs the whole test suite.
#   scripts/test.sh          the default build
#   scripts/test.sh asan     the same suite under the address and UB sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/deps.sh test
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset"
fi
cmake --build --preset "$preset"
# The sources' layout, as clang-format gives it (only where git and clang-format are at hand).
if command -v clang-format >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
  bash scripts/format.sh --check
fi
export QT_QPA_PLATFORM=offscreen
# The independent readers that the tests read Torvane's files with must work
# here; otherwise one line names the missing packages and nothing else runs.
"build/$preset/tests/readers/reader_check"
ctest --preset "$preset" -j "$(nproc)"
