#!/usr/bin/env bash
# Installs what is missing, builds the two programs (the window and the
# converter, nothing of the tests or benchmarks) and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSAIKU_BUILD_UI=ON >/dev/null
cmake --build build --parallel "$(nproc)" --target mosaiku mosaiku-convert
exec build/bin/mosaiku "$@"
