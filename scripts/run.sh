#!/usr/bin/env bash
# Installs what is missing, builds incrementally and starts Torvane.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build
if [ ! -f build/default/build.ninja ]; then
  cmake --preset default
fi
cmake --build --preset default
if [ -x build/default/app/torvane ]; then
  exec build/default/app/torvane "$@"
fi
exec build/default/cli/torvane-cli "${@:---help}"
