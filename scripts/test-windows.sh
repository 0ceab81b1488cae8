#!/usr/bin/env bash
# Builds the Windows converter (scripts/build-windows.sh) and runs its tests:
# the core, window rules, loading and converter test programs under wine, then the Linux
# build's differential test, which runs the Windows converter under wine
# against the Linux one (pages, PNGs, failures and Unicode names), and the
# installer's test.
#   scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

scripts/install-deps.sh build windows test
scripts/build-windows.sh
built=$SECONDS

# The window's tests draw: a virtual display, and a face for the Chinese texts.
prefix="$PWD/build-windows/wineprefix"
scripts/wine-fonts.sh "$prefix"
work="$(mktemp -d)"
source scripts/virtual-desktop.sh
source scripts/wine-server-folder.sh
trap 'cleanup; remove_wine_server_folder "$prefix"' EXIT
start_virtual_desktop 1280x1024
ctest --test-dir build-windows --output-on-failure --parallel 8

# The Linux converter and the differential test, in the usual build folder.
configure=(-DMOSAIKU_WINDOWS_CONVERTER="$PWD/build-windows/bin/mosaiku-convert.exe" -DMOSAIKU_BUILD_TESTS=ON)
if [ ! -f build/CMakeCache.txt ]; then
  configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_BENCH=OFF)
fi
cmake -S . -B build "${configure[@]}" >/dev/null
cmake --build build --parallel "$(nproc)" --target windows_converter_tests
ctest --test-dir build -R '^WindowsConverter' --output-on-failure

# The installer, installed and uninstalled silently in a wine prefix of its own.
tests/windows/installer-test.sh build-windows/zip/mosaiku

echo "test-windows: built in $((built - start)) s, tested in $((SECONDS - built)) s"
