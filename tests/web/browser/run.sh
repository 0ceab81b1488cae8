#!/usr/bin/env bash
# The web page's browser tests: dist/mosaiku-web/ opened from disk in headless
# Chromium and Firefox (Debian's), driven from node by puppeteer-core, which is
# installed from the npm registry as package-lock.json pins it into a cache
# folder keyed by that file (no browser is downloaded).
#   tests/web/browser/run.sh [DIST_FOLDER [LINUX_CONVERTER]]
#     (default: dist/mosaiku-web and build/bin/mosaiku-convert)
#   MOSAIKU_ENGINES="chrome" (or "firefox") runs one engine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
dist=$(realpath "${1:-$root/dist/mosaiku-web}")
converter=$(realpath "${2:-$root/build/bin/mosaiku-convert}")
for needed in "$dist/index.html" "$converter"; do
  if [ ! -e "$needed" ]; then
    echo "browser tests: $needed is missing (scripts/build-web.sh and scripts/build.sh make it)" >&2
    exit 1
  fi
done
for tool in node npm chromium firefox-esr cjpeg cwebp heif-enc; do
  if ! command -v "$tool" >/dev/null; then
    echo "browser tests: $tool is missing (scripts/install-deps.sh test web installs it)" >&2
    exit 1
  fi
done

key=$(sha256sum "$here/package-lock.json" | cut -c1-16)
modules=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/web-browser-tests/$key
mkdir -p "$(dirname "$modules")"
(
  flock 9
  if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
    rm -rf "$modules.partial" && mkdir -p "$modules.partial"
    cp "$here/package.json" "$here/package-lock.json" "$modules.partial/"
    (cd "$modules.partial" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    rm -rf "$modules" && mv "$modules.partial" "$modules"
  fi
) 9>"$(dirname "$modules")/lock"

export MOSAIKU_WEB_DIST=$dist MOSAIKU_CONVERTER=$converter
export MOSAIKU_PUPPETEER=$modules/node_modules/puppeteer-core
exec node --test --test-concurrency=1 "$here/page.test.mjs"
