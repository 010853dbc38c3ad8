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

# zlib for the PNG writer, from its own sources: Debian's emscripten brings no
# zlib of its own, and the one Debian package that ships zlib's C sources
# whole is binutils-source (binutils builds its bundled copy). Only the
# compressor's files are needed.
zlib_tar=$(find /usr/src/binutils -maxdepth 1 -name "binutils-*.tar.xz" -print -quit 2>/dev/null)
[ -n "$zlib_tar" ] || { echo "web.sh: binutils-source brings no zlib sources" >&2; exit 1; }
zlib_files=(adler32.c crc32.c deflate.c trees.c zutil.c zlib.h zconf.h zutil.h deflate.h trees.h crc32.h gzguts.h)

# The sheet's font, whose outlines the page carries as the desktop build
# does, and stb_truetype, which sets them.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
stb=/usr/include/stb
[ -f "$font" ] || { echo "web.sh: the sheet's font $font is missing (fonts-dejavu-core)" >&2; exit 1; }
[ -f "$stb/stb_truetype.h" ] || { echo "web.sh: stb_truetype.h is missing (libstb-dev)" >&2; exit 1; }

# Nothing to do when the folder was built from these very sources.
stamp=$( (find generator dump drawing contents model app pictures platform console web scripts/web.sh -type f \
  -print0 | sort -z | xargs -0 sha256sum; sha256sum "$font" "$stb/stb_truetype.h"; echo "$zlib_tar") |
  sha256sum | cut -d' ' -f1)
if [ -f "$out/.built-from" ] && [ "$(cat "$out/.built-from")" = "$stamp" ] &&
  [ -f "$out/torvane.js" ] && [ -f "$out/index.html" ]; then
  echo "web page: $out/index.html is up to date"
  exit 0
fi

mkdir -p "$out"
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT

top=$(basename "$zlib_tar" .tar.xz)
tar -xJf "$zlib_tar" -C "$objects" "${zlib_files[@]/#/$top/zlib/}"
zlib=$objects/$top/zlib

# The generator, the dump format, the drawing list, the raster renderer (the
# map model reads the sheet through it), the map model with its files, the
# players' copy, map names, the number field's rules, the echo of typed text
# and the PNG and SVG writers: exactly the desktop build's sources.
# The tables of contents are compiled in as the desktop build does it.
cmake -DIN=contents/tables.txt -DOUT="$objects/tables_text.cpp" -DNAME=tablesText \
  -DNAMESPACE=torvane::contents -P contents/embed_text.cmake
# The font's outlines, by the desktop build's own program, built for this machine.
g++ -std=c++20 -O1 -isystem "$stb" platform/make_glyph_outlines.cpp -o "$objects/make_glyph_outlines"
"$objects/make_glyph_outlines" "$font" "$objects/glyph_outlines_data.cpp"
sources=(generator/*.cpp dump/map_dump.cpp drawing/draw_list.cpp drawing/render.cpp
  drawing/raster.cpp drawing/sampled_sheet.cpp drawing/sheet.cpp contents/*.cpp "$objects/tables_text.cpp"
  model/*.cpp
  app/dungeon_number.cpp pictures/made_map.cpp pictures/map_names.cpp pictures/model_file_bytes.cpp
  pictures/sheet_pixels.cpp
  console/escaped_text.cpp
  platform/picture.cpp platform/png_pixels.cpp platform/svg_canvas.cpp platform/sheet_font.cpp
  platform/text_glyphs.cpp "$objects/glyph_outlines_data.cpp"
  web/torvane_web.cpp)
# The smallest code (-Oz, link-time optimised): the page stays well under its
# 120 KB brotli budget.
flags=(-std=c++20 -Oz -flto -fexceptions -Wall -Wextra -Wpedantic -I"$root" -I"$zlib" -isystem "$stb")
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -I{} sh -c 'em++ "$@" -c "{}" -o "'"$objects"'/$(echo "{}" | tr / _).o"' _ "${flags[@]}"
# The CRC tables made at the first use, not stored: 17 KB of the page that
# compress to almost nothing less.
printf '%s\n' adler32 crc32 deflate trees zutil |
  xargs -P "$(nproc)" -I{} emcc -Oz -flto -DDYNAMIC_CRC_TABLE -c "$zlib/{}.c" -o "$objects/zlib_{}.o"

# The module twice from the same objects: one script with the WebAssembly
# inside it (torvane.js), for a page opened from file://, which may not fetch
# a separate .wasm file; and a script beside its .wasm (torvane-net.js), which
# a page served over http loads, a quarter less when compressed.
exported=(Input Number HighestStep Make File Dump OutputSize FileName Escaped Sheet Range Render SetLevel)
link=(-Oz -flto -fexceptions "$objects"/*.o
  -sMODULARIZE=1 -sEXPORT_NAME=createTorvane -sENVIRONMENT=web -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS="$(printf '_torvane%s,' "${exported[@]}" | sed 's/,$//')"
  -sTOTAL_STACK=1048576 -sINITIAL_MEMORY=8388608 -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc)
mkdir "$objects/net"
em++ "${link[@]}" -sSINGLE_FILE=1 -o "$objects/torvane.js" &
em++ "${link[@]}" -o "$objects/net/torvane-net.js"
wait $!

# The page's files over http; the service worker keeps exactly these for use
# offline, under the name of this build.
files=(index.html style.css torvane-net.js torvane-net.wasm maker.js view.js page.js
  manifest.webmanifest icon.svg icon-maskable.svg)
cp "$objects/torvane.js" "$objects"/net/torvane-net.* "$out/"
# The page's own scripts go without their whole-line comments: some 2.9 KB of
# the budget, brotli; the sources keep them.
for f in "${files[@]}"; do
  if [ -f "$objects/net/$f" ]; then
    continue
  elif [[ $f == *.js ]]; then
    sed '/^[[:space:]]*\/\//d' "web/$f" > "$out/$f"
  else
    cp "web/$f" "$out/"
  fi
done
listed=$(printf '"%s", ' "${files[@]}")
sed -e "s/@BUILD@/${stamp:0:16}/" -e "s/@FILES@/${listed%, }/" web/sw.js > "$out/sw.js"
echo "$stamp" > "$out/.built-from"
echo "web page: $out/index.html ($(cat "$out"/* | wc -c) bytes)"
