#!/usr/bin/env bash
# The web page's speed against the native converter on one core (bench.mjs):
# builds the page (scripts/build-web.sh) and the Linux converter where they
# are missing, installs puppeteer-core (install-driver.sh) and runs the bench.
#   bench/web/run.sh [--core N] [--runs N] [--browsers chrome,firefox] [--json FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"
[ -f dist/mosaiku-web/mosaiku-worker.js ] && [ -f build-web/bin/work-order.js ] || scripts/build-web.sh
[ -x build/bin/mosaiku-convert ] || scripts/build.sh build
for tool in cjpeg taskset chromium firefox-esr; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps.sh test web)" >&2; exit 1; }
done
modules=$("$here/install-driver.sh")
exec node --no-experimental-fetch "$here/bench.mjs" --puppeteer "$modules" --dist "$root/dist/mosaiku-web" \
  --converter "$root/build/bin/mosaiku-convert" --work-order "$root/build-web/bin/work-order.js" "$@"
