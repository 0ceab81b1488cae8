#!/usr/bin/env bash
# The web page's browser tests: dist/mosaiku-web/ opened from disk in headless
# Chromium and Firefox (Debian's), driven from node by puppeteer-core
# (puppeteer.sh installs it).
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

source "$here/puppeteer.sh"

export MOSAIKU_WEB_DIST=$dist MOSAIKU_CONVERTER=$converter
export MOSAIKU_PUPPETEER=$puppeteer
exec node --test --test-concurrency=1 "$here/page.test.mjs"
