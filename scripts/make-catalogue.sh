#!/usr/bin/env bash
# Regenerates the golden map catalogue, tests/generator/data/catalogue.txt: the
# digest line of `torvane-cli dump --digest` for the numbers 1 to 1000 and for
# every 1000th number after them up to 1000001. Run it only when a change is
# meant to alter maps, and say so in the commit.
#   scripts/make-catalogue.sh [build-dir]      (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset default -B "$build"
fi
cmake --build "$build" --target torvane-cli
cli="$build/cli/torvane-cli"
out=tests/generator/data/catalogue.txt
tmp="$out.tmp"
{
  "$cli" dump --digest --from 1 --to 1000
  for n in $(seq 1001 1000 1000001); do
    "$cli" dump --digest --from "$n" --to "$n"
  done
} > "$tmp"
mv "$tmp" "$out"
echo "wrote $out ($(wc -l < "$out") maps)"
