#!/usr/bin/env bash
# Renders the icon (packaging/mosaiku.svg) as the PNGs that the window carries
# and the package installs: packaging/icons/NxN.png for N = 16 ... 256.
#   scripts/make-icons.sh           write them (run after changing the SVG)
#   scripts/make-icons.sh --check   fail when a committed PNG differs from a fresh rendering
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
sizes=(16 24 32 48 64 128 256)
out=packaging/icons
if [ "${1:-}" = "--check" ]; then
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
fi
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$out/${size}x${size}.png" packaging/mosaiku.svg
done
if [ "${1:-}" = "--check" ]; then
  for size in "${sizes[@]}"; do
    if ! cmp -s "$out/${size}x${size}.png" "packaging/icons/${size}x${size}.png"; then
      echo "make-icons.sh: packaging/icons/${size}x${size}.png is not the rendering of packaging/mosaiku.svg; run scripts/make-icons.sh" >&2
      exit 1
    fi
  done
  echo "the icons are the renderings of packaging/mosaiku.svg"
fi
