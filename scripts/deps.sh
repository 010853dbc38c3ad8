#!/usr/bin/env bash
# Installs the Debian packages Torvane needs that are not installed yet.
#   scripts/deps.sh build   what building and running needs
#   scripts/deps.sh test    that, plus the tools the tests read pictures with
#                           and the browser page's build and browser
#   scripts/deps.sh bench   what building needs, plus node and npm for timing
#                           rot-js beside the generator
#   scripts/deps.sh web     what building the browser page needs
# Uses sudo when not run as root; does nothing when everything is present.
set -euo pipefail

# The texts of pictures are set from the sheet's font (fonts-dejavu-core),
# whose outlines the build compiles in, by stb_truetype (libstb-dev).
build_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libstb-dev
  zlib1g-dev libssl-dev
)
# Independent readers of the files Torvane writes: libwmf and ImageMagick for
# metafiles, poppler for PDF; clang-format for the check of the layout; strace
# for the order of a batch's flushes and names.
# libwmf only recommends its fonts (without them it draws nothing at all), and
# ImageMagick's metafile coder lives in the "extra" coders, which it only
# recommends too; as recommendations are not installed, both are named here.
# The installed tree is checked with the desktop entry's and metainfo's
# validators, man (with groff and col) and the three shells with bash's
# completion framework; cpack -G DEB needs dpkg-shlibdeps (dpkg-dev) and file,
# lintian checks the package and scripts/check-package.sh installs it in a
# fresh root made by debootstrap.
test_packages=(
  libwmf-bin fonts-urw-base35
  imagemagick libmagickcore-6.q16-6-extra
  poppler-utils
  clang-format
  desktop-file-utils appstream
  man-db groff-base bsdextrautils
  bash-completion zsh fish
  dpkg-dev file lintian debootstrap
  strace
)
# The benchmarks time rot-js (from the npm registry) with node; hyperfine
# times whole command lines (a batch of files) against each other.
bench_packages=(nodejs npm hyperfine)
# The browser page: emscripten, whose optimiser needs acorn, and zlib's C
# sources for its PNG writer, which binutils-source ships whole; the sheet's
# font, stb_truetype and g++ for the program that takes the font's outlines.
# Its tests drive Debian's chromium from node (npm fetches the driver).
web_packages=(emscripten node-acorn binutils-source fonts-dejavu-core libstb-dev g++)
browser_packages=(chromium nodejs npm)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  test) wanted+=("${test_packages[@]}" "${web_packages[@]}" "${browser_packages[@]}") ;;
  bench) wanted+=("${bench_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  *) echo "deps.sh: unknown list: $1 (build, test, bench or web)" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  # A node from elsewhere brings its own npm, which Debian's npm package
  # would conflict with.
  if { [ "$p" = nodejs ] && command -v node >/dev/null; } ||
    { [ "$p" = npm ] && command -v npm >/dev/null; }; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
