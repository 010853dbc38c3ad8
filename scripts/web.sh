#!/usr/bin/env bash
# Builds the browser page: a static folder (index.html, its script and styles,
# and the generator compiled to WebAssembly from the same sources as the
# desktop build) that works from file:// and from any static web server.
#   scripts/web.sh [--out DIR]    default DIR: build/web
# Installs emscripten through scripts/deps.sh when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=build/web
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      [ $# -ge 2 ] || { echo "web.sh: --out needs a folder" >&2; exit 2; }
      out=$2
      shift 2
      ;;
    --out=*) out=${1#--out=}; shift ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done

bash scripts/deps.sh web
# Debian's emscripten runs its optimiser on the system's node, which must find
# Debian's acorn; a node from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
# The system libraries emscripten builds once; outside /usr when that is not ours.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
  export EM_CACHE="$root/build/emscripten-cache"
fi

# Nothing to do when the folder was built from these very sources.
stamp=$(find generator dump drawing model pictures/map_names.* pictures/made_map.h console/escaped_text.* \
  platform/picture.h platform/canvas.h web scripts/web.sh -type f -print0 | sort -z |
  xargs -0 sha256sum | sha256sum | cut -d' ' -f1)
if [ -f "$out/.built-from" ] && [ "$(cat "$out/.built-from")" = "$stamp" ] &&
  [ -f "$out/torvane.js" ] && [ -f "$out/index.html" ]; then
  echo "web page: $out/index.html is up to date"
  exit 0
fi

mkdir -p "$out"
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT

# The generator, the drawing list, the raster renderer (the map model reads
# the sheet through it) and the map model with its files, exactly the desktop
# build's sources.
sources=(generator/*.cpp dump/map_dump.cpp drawing/draw_list.cpp drawing/raster.cpp model/*.cpp
  pictures/map_names.cpp console/escaped_text.cpp web/torvane_web.cpp)
# The smallest code (-Oz, link-time optimised): the page stays well under its
# 120 KB brotli budget.
flags=(-std=c++20 -Oz -flto -fexceptions -Wall -Wextra -Wpedantic -I"$root")
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -I{} sh -c 'em++ "$@" -c "{}" -o "'"$objects"'/$(echo "{}" | tr / _).o"' _ "${flags[@]}"

# One script with the WebAssembly inside it: a page opened from file:// may
# not fetch a separate .wasm file.
em++ -Oz -flto -fexceptions "$objects"/*.o -o "$objects/torvane.js" \
  -sMODULARIZE=1 -sEXPORT_NAME=createTorvane -sENVIRONMENT=web -sFILESYSTEM=0 \
  -sSINGLE_FILE=1 -sEXPORTED_FUNCTIONS=_torvaneMake,_torvaneInput,_torvaneFile,_torvaneFileSize,_torvaneFileName,_torvaneEscaped \
  -sTOTAL_STACK=1048576 -sINITIAL_MEMORY=8388608 -sALLOW_MEMORY_GROWTH=1

# The page's files; the service worker keeps exactly these for use offline,
# under the name of this build.
files=(index.html style.css torvane.js map_list.js replay.js view.js page.js
  manifest.webmanifest icon.svg icon-maskable.svg)
cp "$objects/torvane.js" "$out/"
for f in "${files[@]}"; do
  [ "$f" = torvane.js ] || cp "web/$f" "$out/"
done
listed=$(printf '"%s", ' "${files[@]}")
sed -e "s/@BUILD@/${stamp:0:16}/" -e "s/@FILES@/${listed%, }/" web/sw.js > "$out/sw.js"
echo "$stamp" > "$out/.built-from"
echo "web page: $out/index.html ($(cat "$out"/* | wc -c) bytes)"
