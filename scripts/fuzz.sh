#!/usr/bin/env bash
# Fuzzes the decode and the page writer with libFuzzer for a given time.
#   scripts/fuzz.sh [SECONDS] [JOBS]     (default 600 seconds, 1 job)
# The corpus lives in build-fuzz/corpus and grows between runs; it is seeded
# with the published test images in tests/data and with files made by cjpeg in
# many modes.
# Findings (crash-*, timeout-*, oom-*) land in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${2:-1}"

scripts/install-deps.sh build fuzz
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DMOSAIKU_FUZZ=ON \
  -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_TESTS=OFF -DMOSAIKU_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target decode_export_fuzzer

corpus=build-fuzz/corpus
findings=build-fuzz/findings
mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  # A leading control byte, then the file (see DecodeExportFuzzer.cpp).
  seed() { { printf "\\x$(printf %02x "$1")"; cat "$2"; } >"$corpus/$3"; }
  index=0
  for image in tests/data/*.jpg; do
    seed $((index++ * 37 % 256)) "$image" "$(basename "$image")"
  done
  source_image=tests/data/testorig.jpg
  work=$(mktemp -d)
  djpeg -pnm "$source_image" >"$work/in.ppm"
  djpeg -grayscale -pnm "$source_image" >"$work/in.pgm"
  variants=("-quality 50" "-progressive" "-arithmetic" "-restart 1" "-sample 1x1" "-sample 2x1"
    "-rgb" "-optimize -progressive -quality 95")
  for options in "${variants[@]}"; do
    # shellcheck disable=SC2086
    cjpeg $options "$work/in.ppm" >"$work/made.jpg"
    seed $((index++ * 37 % 256)) "$work/made.jpg" "cjpeg${options// /_}.jpg"
  done
  cjpeg -grayscale "$work/in.pgm" >"$work/grey.jpg"
  seed 1 "$work/grey.jpg" cjpeg-grey.jpg
  rm -rf "$work"
fi

parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
ASAN_OPTIONS=detect_leaks=1 build-fuzz/bin/decode_export_fuzzer "$corpus" \
  -max_total_time="$seconds" "${parallel[@]}" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1
