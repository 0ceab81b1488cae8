#!/usr/bin/env bash
# Installs what is missing, builds the two programs (the window and the
# converter, nothing of the tests or benchmarks) and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build run
# A new build folder is configured without the tests and benchmarks, so that
# it looks for none of their tools; one the tests made keeps them.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSAIKU_BUILD_UI=ON)
if [ ! -f build/CMakeCache.txt ]; then
  options+=(-DMOSAIKU_BUILD_TESTS=OFF -DMOSAIKU_BUILD_BENCH=OFF)
fi
cmake -S . -B build "${options[@]}" >/dev/null
cmake --build build --parallel "$(nproc)" --target mosaiku mosaiku-convert
exec build/bin/mosaiku "$@"
