#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for a
# while in turn, starting from the seeds and the inputs kept as regression
# tests. New inputs go to build/<dir>/corpus/<target>; an input that breaks a
# target is written as crash-* in the current folder: add it to
# tests/reliability/fuzz_inputs/<target>/, where the test suite replays it.
#   fuzz/run.sh [seconds per target] [build-dir]    (default: 600, build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build="${2:-build/fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset fuzz -B "$build"
fi
cmake --build "$build" --target number_field_fuzz command_line_fuzz
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in number_field command_line; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  # -close_fd_mask=2: the parser's error lines would flood the log; reports
  # and libFuzzer's own lines still show.
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -close_fd_mask=2 -dict="fuzz/$target.dict" \
    "$corpus" "fuzz/seeds/$target" "tests/reliability/fuzz_inputs/$target"
done
