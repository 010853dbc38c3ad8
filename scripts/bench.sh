#!/usr/bin/env bash
# Builds the default preset and runs every benchmark program under bench/,
# times rot-js's Rogue generator with node in the same run, and prints the
# speed goals as ratios of the figures of this one run. The results are kept
# in build/default/bench-results (one JSON file per program).
# Extra arguments go to each program (for example --benchmark_filter=Raster,
# or --benchmark_repetitions=5 for medians on a busy machine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench
if [ ! -f build/default/build.ninja ]; then
  cmake --preset default
fi
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
results=build/default/bench-results
rm -rf "$results"
mkdir -p "$results"
for program in build/default/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
done
# rot-js, from the versions locked in bench/rot/package-lock.json.
echo "== rot-js"
(cd bench/rot && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
# With bench_generator built, BM_MakeDungeon and rot-js are also timed in
# turns (see bench/rot/rogue.js).
paired=()
if [ -x build/default/bench/bench_generator ]; then
  paired=(--paired build/default/bench/bench_generator)
fi
node bench/rot/rogue.js "$results/rot-js.json" "${paired[@]}"
node bench/report.js "$results"
