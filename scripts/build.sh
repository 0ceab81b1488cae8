#!/usr/bin/env bash
# Configures and builds Mosaiku into the given folder (default: build).
#   scripts/build.sh [BUILD_DIR] [extra CMake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
shift || true
# Line tables only (-g1): backtraces and profiles still name files and lines,
# and the build takes about a quarter less time than with full debug
# information. Options given after the folder come later and win.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
