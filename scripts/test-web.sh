#!/usr/bin/env bash
# Builds the WebAssembly core, loaders, converter and page (scripts/build-web.sh)
# and runs their tests under node: the core, loading and form test programs,
# then the Linux build's differential test, which runs the WebAssembly
# converter and the page's worker against the Linux converter (pages, PNGs and
# refusals, byte for byte), and the page in headless Chromium and Firefox
# against the same converter (tests/web/browser/run.sh).
#   scripts/test-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

scripts/install-deps.sh build web test
scripts/build-web.sh
built=$SECONDS

ctest --test-dir build-web --output-on-failure --parallel "$(nproc)"

# The Linux converter and the differential test, in the usual build folder.
configure=(-DMOSAIKU_WEB_CONVERTER="$PWD/build-web/bin/mosaiku-convert.js"
  -DMOSAIKU_WEB_PAGE="$PWD/dist/mosaiku-web" -DMOSAIKU_BUILD_TESTS=ON)
if [ ! -f build/CMakeCache.txt ]; then
  configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_BENCH=OFF)
fi
cmake -S . -B build "${configure[@]}" >/dev/null
cmake --build build --parallel "$(nproc)" --target web_converter_tests
ctest --test-dir build -R '^WebConverter\.' --output-on-failure --parallel "$(nproc)"

tests/web/browser/run.sh dist/mosaiku-web build/bin/mosaiku-convert

echo "test-web: built in $((built - start)) s, tested in $((SECONDS - built)) s"
