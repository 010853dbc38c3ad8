#!/usr/bin/env bash
# The whole-range sweep under the address and undefined-behaviour sanitizers:
# every map that the arrows reach (1 to 1000001) and 100000 numbers spread
# evenly over the rest of the range (1000002 to 2147483647), each made twice
# and checked by `torvane-cli check` on all cores; then the tabletop sweep, the
# Universal VTT file of every map of 1 to 400 and of 100 drawn numbers above
# 1000001 checked against its own picture (TabletopSweep in model_tests with
# TORVANE_TABLETOP_SWEEP=all). A sanitizer report stops the program; the exit
# status is non-zero when any map failed or any report came.
#   scripts/sweep.sh [build-dir]      (default: build/asan, the asan preset)
# A build without sanitizers works too (much faster, checks the invariants only).
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset asan -B "$build" || exit 1
fi
cmake --build "$build" --target torvane-cli model_tests || exit 1
cli="$build/cli/torvane-cli"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
sweep() {
  echo "== torvane-cli check $*"
  local start=$SECONDS
  "$cli" check "$@" || status=1
  echo "   $((SECONDS - start)) s"
}
sweep --from 1 --to 1000001
sweep --from 1000002 --to 2147483647 --spread 100000
echo "== tabletop sweep: maps 1 to 400 and 100 drawn numbers"
start=$SECONDS
TORVANE_TABLETOP_SWEEP=all QT_QPA_PLATFORM=offscreen \
  "$build/tests/model/model_tests" --gtest_filter='TabletopSweep.*' --gtest_brief=1 || status=1
echo "   $((SECONDS - start)) s"
if [ "$status" -eq 0 ]; then
  echo "sweep passed"
else
  echo "sweep FAILED"
fi
exit "$status"
