#!/usr/bin/env bash
# Installs what is missing, builds Mosaiku and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build run
scripts/build.sh build -DMOSAIKU_BUILD_UI=ON
exec build/bin/mosaiku "$@"
