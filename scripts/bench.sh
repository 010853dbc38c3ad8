#!/usr/bin/env bash
# Builds the default preset and runs every benchmark program under bench/.
# Extra arguments go to each program (for example --benchmark_filter=Raster).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
if [ ! -f build/default/build.ninja ]; then
  cmake --preset default
fi
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
for program in build/default/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
