#!/usr/bin/env bash
# Installs what is missing, builds Mosaiku and runs every test: first the
# normal build, then the Windows converter (cross-built, its tests under
# wine, its pages against the Linux ones), then the WebAssembly build (its
# tests under node, its pages against the Linux ones), then the whole suite again built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of
# every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build test fuzz

jobs="$(nproc)"
fuzz_seconds=30

echo "== build and test (build/)"
# The tests and benchmarks named, where scripts/run.sh made build/ without them.
scripts/build.sh build -DMOSAIKU_BUILD_UI=ON -DMOSAIKU_BUILD_TESTS=ON -DMOSAIKU_BUILD_BENCH=ON
# Once scripts/test-windows.sh and scripts/test-web.sh have named the Windows
# and WebAssembly converters here, build/ holds their differential tests too:
# they run below, once those converters are built again from these sources.
ctest --test-dir build --output-on-failure --parallel "$jobs" \
  --exclude-regex '^(WindowsConverter|WebConverter)\.'

echo "== the Windows programs (build-windows/, tests under wine)"
scripts/test-windows.sh

echo "== the WebAssembly build (build-web/, tests under node)"
scripts/test-web.sh

echo "== build and test with the sanitizers (build-sanitize/)"
# -O1 and line tables only: what the sanitizers' authors advise, and a build
# that takes less time. The browser tests check how Chromium and Firefox draw
# the pages; the converter that writes them is covered here by its own tests.
scripts/build.sh build-sanitize -DMOSAIKU_SANITIZE=ON -DMOSAIKU_BUILD_UI=ON -DMOSAIKU_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --exclude-regex '^browser\.'

echo "== a short run of every fuzz target (build-fuzz/, $fuzz_seconds s each)"
# Long enough to reach past the formats' first checks from the seeds; a
# finding fails the run and lands in build-fuzz/findings.
scripts/fuzz.sh "$fuzz_seconds" 1 all
