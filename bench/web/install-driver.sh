#!/usr/bin/env bash
# Installs puppeteer-core from the npm registry, as package-lock.json pins it,
# into a cache folder keyed by that file (no browser is downloaded: the bench
# drives Debian's chromium and firefox-esr), and prints the folder of its
# node_modules.
#   bench/web/install-driver.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
key=$(sha256sum "$here/package-lock.json" | cut -c1-16)
modules=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/web-bench/$key
mkdir -p "$(dirname "$modules")"
(
  flock 9
  if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
    rm -rf "$modules.partial" && mkdir -p "$modules.partial"
    cp "$here/package.json" "$here/package-lock.json" "$modules.partial/"
    (cd "$modules.partial" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
    rm -rf "$modules" && mv "$modules.partial" "$modules"
  fi
) 9>"$(dirname "$modules")/lock"
echo "$modules/node_modules"
