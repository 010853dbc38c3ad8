#!/usr/bin/env bash
# Installs Torvane's Debian package in a fresh Debian 12 root, as on a machine
# that has never built Torvane, uses it there and removes it again:
#   scripts/check-package.sh [PACKAGE.deb]   (as root; default: the one cpack made)
# The root is made by debootstrap from Debian's archive, so this needs that
# network; it takes a few minutes and is not part of the test suite.
#   - apt-get install ./torvane_*.deb pulls in every dependency;
#   - torvane-cli export, dump --digest and --version run from /usr/bin, and
#     the window starts from the menu entry's Exec line (offscreen, for 5 s);
#   - man torvane-cli shows the page;
#   - dpkg -r leaves no file or folder of the package behind.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build/default/torvane_*.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "check-package.sh: no package; run (cd build/default && cpack -G DEB) first" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh: debootstrap and chroot need root" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-package.sh: needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

root=$(mktemp -d "${TMPDIR:-/tmp}/torvane-root.XXXXXX")
# The root's own /: readable by the users apt and man-db drop to.
chmod 755 "$root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root" "$root.log"
}
trap cleanup EXIT

echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
  { tail -5 "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# apt-get in the root, its output shown only when it fails.
apt_in_root() {
  in_root apt-get install -y -qq --no-install-recommends "$@" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
  rm -f "$root.log"
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Every file and folder outside what changes by itself (caches, logs, dpkg's
# and apt's own records, the scratch folders).
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/cache -o -path /var/log \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /root \) -prune -o -print | sort
}

# man itself is the machine's, not the package's: installed first.
apt_in_root man-db
cp "$deb" "$root/tmp/"
echo "== apt-get install ./$(basename "$deb")"
apt_in_root "/tmp/$(basename "$deb")"
installed=$(snapshot)

echo "== the programs from /usr/bin"
version=$(dpkg-deb -f "$deb" Version)
[ "$(in_root torvane-cli --version)" = "torvane-cli $version" ] || fail "torvane-cli --version"
[ "$(in_root torvane --version)" = "torvane $version" ] || fail "torvane --version"
in_root sh -c 'cd /tmp && torvane-cli export 12 kvDun12.png && torvane-cli export 12 kvDun12.pdf' ||
  fail "torvane-cli export"
[ "$(head -c 4 "$root/tmp/kvDun12.png" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "kvDun12.png is no PNG"
[ "$(head -c 5 "$root/tmp/kvDun12.pdf")" = '%PDF-' ] || fail "kvDun12.pdf is no PDF"
digest=$(in_root torvane-cli dump --digest --from 12 --to 12)
[ "$digest" = "$(build/default/cli/torvane-cli dump --digest --from 12 --to 12)" ] ||
  fail "dump --digest gives $digest, not this build's"

echo "== the window, started as the menu entry says"
entry=$root/usr/share/applications/org.torvane.Torvane.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
status=0
in_root env QT_QPA_PLATFORM=offscreen timeout 5 $exec_line >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the window did not run until stopped (status $status)"

echo "== man torvane-cli"
in_root man -P cat torvane-cli 2>/dev/null | grep -q 'torvane-cli - make Torvane' || fail "man torvane-cli"

echo "== dpkg -r torvane"
in_root dpkg -r torvane >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"
removed=$(snapshot)
# Nothing new, and of the package's paths only folders other packages own.
new=$(comm -13 <(echo "$installed") <(echo "$removed"))
[ -z "$new" ] || fail "dpkg -r made: $new"
while read -r path; do
  if [ -e "$root$path" ] && ! in_root dpkg -S "$path" >/dev/null 2>&1; then
    fail "dpkg -r left $path"
  fi
done < <(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^/usr$\|^$')

[ "$failures" -eq 0 ] || exit 1
echo "check-package.sh: $(basename "$deb") installs, runs and removes cleanly on a fresh Debian 12"
