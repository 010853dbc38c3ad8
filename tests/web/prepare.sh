#!/usr/bin/env bash
# Makes what the browser tests need, once per test run: the page, built into
# PAGE_DIR by scripts/web.sh, and the browser driver from npm in DRIVER_DIR.
#   tests/web/prepare.sh PAGE_DIR DRIVER_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=$1
driver=$2

bash "$here/../../scripts/web.sh" --out "$page"

mkdir -p "$driver"
if ! cmp -s "$here/package-lock.json" "$driver/package-lock.json" ||
  [ ! -d "$driver/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$driver/"
  # The driver only: it drives the system's chromium and fetches no browser.
  (cd "$driver" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
