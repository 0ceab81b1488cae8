#!/usr/bin/env bash
# An installed converter finds the HEIF decoder program in the libexec folder
# of its prefix, never in bin, and converts a HEIC with it.
#   installed_heif_decoder_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
decoder=$(find "$scratch/usr" -name mosaiku-heif-decoder)
[ "$decoder" = "$scratch/usr/libexec/mosaiku/mosaiku-heif-decoder" ] ||
  { echo "the decoder program is installed at '$decoder'"; exit 1; }
[ -x "$decoder" ] || { echo "$decoder is not executable"; exit 1; }
heif-enc -q 90 -o "$scratch/photo.heic" "$source/tests/data/testorig.jpg" >/dev/null
"$scratch/usr/bin/mosaiku-convert" -q -c 8 -o "$scratch/photo.html" "$scratch/photo.heic"
grep -q "<td " "$scratch/photo.html" || { echo "no cells in the HEIC's page"; exit 1; }
# Moved without its libexec folder, it says where it looked.
mv "$scratch/usr/libexec" "$scratch/elsewhere"
if "$scratch/usr/bin/mosaiku-convert" -q -o "$scratch/again.html" "$scratch/photo.heic" \
  2>"$scratch/err"; then
  echo "converted without its decoder program"
  exit 1
fi
grep -qF "mosaiku-convert: HEIF error: cannot start the decoder $scratch/usr/bin/mosaiku-heif-decoder (" \
  "$scratch/err" || { cat "$scratch/err"; exit 1; }
echo "installed: $decoder"
