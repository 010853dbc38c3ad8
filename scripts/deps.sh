#!/usr/bin/env bash
# Installs the Debian packages Torvane needs that are not installed yet.
#   scripts/deps.sh build   what building and running needs
#   scripts/deps.sh test    that, plus the tools the tests read pictures with
# Uses sudo when not run as root; does nothing when everything is present.
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
# Independent readers of the files Torvane writes: libwmf and ImageMagick for
# metafiles, poppler for PDF; and clang-format for the check of the layout.
# libwmf only recommends its fonts (without them it draws nothing at all), and
# ImageMagick's metafile coder lives in the "extra" coders, which it only
# recommends too; as recommendations are not installed, both are named here.
test_packages=(
  libwmf-bin fonts-urw-base35
  imagemagick libmagickcore-6.q16-6-extra
  poppler-utils
  clang-format
)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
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
