#!/usr/bin/env bash
# Fuzzes with libFuzzer for a given time: by default the decode and the page
# writer, where every input that decodes whole must give the same page when
# streamed as the converter streams it (see DecodeExportFuzzer.cpp); or another
# target of fuzz/CMakeLists.txt; or, with "all", each of them in turn (what CI
# runs, for a short time each).
#   scripts/fuzz.sh [SECONDS] [JOBS] [TARGET|all]
#                   (default 600 seconds, 1 job, decode_export_fuzzer)
# Each corpus lives in build-fuzz (corpus for the decode, corpus-TARGET for the
# others) and grows between runs. They are seeded with the published test
# images in tests/data and with JPEG, PNG, WebP, HEIC, AVIF and GIF files made
# here from a generated picture by the reference encoders (cjpeg, pnmtopng,
# pngcrush, cwebp, img2webp, heif-enc, ImageMagick) in many modes: the decode takes them
# after a control byte, the HEIF decoder's reply reader takes replies written
# here, any other target the files as they are.
# Findings (crash-*, timeout-*, oom-*) land in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${2:-1}"
wanted="${3:-decode_export_fuzzer}"

targets=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*_fuzzer\) .*/\1/p' fuzz/CMakeLists.txt)
if [ "$wanted" != all ]; then
  grep -qxF "$wanted" <<<"$targets" ||
    { echo "fuzz.sh: no target '$wanted' in fuzz/CMakeLists.txt ($(echo $targets))" >&2; exit 2; }
  targets=$wanted
fi

scripts/install-deps.sh build fuzz
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DMOSAIKU_FUZZ=ON \
  -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_TESTS=OFF -DMOSAIKU_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz --parallel "$(nproc)" $(printf -- '--target %s ' $targets)

seeds=build-fuzz/seeds
findings=build-fuzz/findings
mkdir -p "$seeds" "$findings"
if [ -z "$(ls -A "$seeds")" ]; then
  seed() {
    cp "$1" "$seeds/$2"
  }
  for image in tests/data/*.jpg; do
    seed "$image" "$(basename "$image")"
  done
  work=$(mktemp -d)
  ppmpat -camo -randomseed=7 227 149 >"$work/in.ppm"
  ppmtopgm "$work/in.ppm" >"$work/in.pgm"
  pgmramp -lr 227 149 >"$work/alpha.pgm"

  variants=("" "-quality 50" "-progressive" "-arithmetic" "-restart 1" "-sample 1x1" "-sample 2x1"
    "-rgb" "-optimize -progressive -quality 95")
  for options in "${variants[@]}"; do
    # shellcheck disable=SC2086
    cjpeg $options "$work/in.ppm" >"$work/made.jpg"
    seed "$work/made.jpg" "cjpeg${options// /_}.jpg"
  done
  cjpeg -grayscale "$work/in.pgm" >"$work/grey.jpg"
  seed "$work/grey.jpg" cjpeg-grey.jpg
  # Tall enough (512 rows and more) for the converter to decode in two parts.
  ppmpat -camo -randomseed=11 37 600 >"$work/tall.ppm"
  for options in "" "-restart 2"; do
    # shellcheck disable=SC2086
    cjpeg $options "$work/tall.ppm" >"$work/tall.jpg"
    seed "$work/tall.jpg" "cjpeg-tall${options// /_}.jpg"
  done
  # Pictures 1 to 4 pixels across of random colours, with vertical subsampling
  # (4:2:0, 4:1:0): libjpeg upsamples their chroma, 2 samples wide or less,
  # without smoothing and passes over their rows its own way. The 3 x 600 one
  # is also decoded in two parts.
  for size in "1 37" "2 41" "3 40" "4 33" "3 600"; do
    read -r width height <<<"$size"
    for channel in 1 2 3; do
      pgmnoise -randomseed="$((width * 7 + height + channel))" "$width" "$height" \
        >"$work/noise$channel.pgm"
    done
    rgb3toppm "$work/noise1.pgm" "$work/noise2.pgm" "$work/noise3.pgm" >"$work/narrow.ppm"
    for options in "" "-sample 4x2" "-progressive" "-restart 1"; do
      # shellcheck disable=SC2086
      cjpeg $options "$work/narrow.ppm" >"$work/narrow.jpg"
      seed "$work/narrow.jpg" "cjpeg-narrow-${width}x${height}${options// /_}.jpg"
    done
  done
  # An EXIF segment with orientation 6 (big-endian TIFF, one entry) after the start of image.
  { head -c 2 "$work/grey.jpg"
    printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
    tail -c +3 "$work/grey.jpg"; } >"$work/exif.jpg"
  seed "$work/exif.jpg" exif-orientation-6.jpg

  # Colour profiles for LittleCMS to parse: RGB ones built from lookup tables
  # (one of four APP2 chunks), a grey one, a device link (of no use to a
  # picture) and a cut one, in JPEG APP2 chunks and a WebP ICCP chunk.
  linkicc -x -n 9 -o "$work/rgb.icc" '*sRGB' '*Lab' >/dev/null 2>&1
  linkicc -x -n 33 -o "$work/large.icc" '*sRGB' '*Lab' >/dev/null 2>&1
  linkicc -x -o "$work/grey.icc" '*Gray22' '*Lab' >/dev/null 2>&1
  linkicc -n 9 -o "$work/link.icc" '*sRGB' '*sRGB' >/dev/null 2>&1
  head -c 2000 "$work/rgb.icc" >"$work/cut.icc"
  for profile in rgb large grey link cut; do
    cjpeg -icc "$work/$profile.icc" "$work/in.ppm" >"$work/icc.jpg"
    seed "$work/icc.jpg" "icc-$profile.jpg"
  done
  cjpeg -grayscale -icc "$work/grey.icc" "$work/in.pgm" >"$work/icc-grey.jpg"
  seed "$work/icc-grey.jpg" icc-grey-grey.jpg

  pnmtopng "$work/in.ppm" >"$work/rgb.png"
  seed "$work/rgb.png" rgb.png
  pnmtopng -interlace -alpha="$work/alpha.pgm" "$work/in.ppm" >"$work/rgba-adam7.png"
  seed "$work/rgba-adam7.png" rgba-adam7.png
  # A private chunk before IHDR, where libpng accepts one: the header is not at a fixed offset.
  { head -c 8 "$work/rgba-adam7.png"
    printf '\x00\x00\x00\x10prVt\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x41\x83\x1e\x33'
    tail -c +9 "$work/rgba-adam7.png"; } >"$work/chunk-first-adam7.png"
  seed "$work/chunk-first-adam7.png" chunk-first-adam7.png
  pnmtopng -alpha="$work/alpha.pgm" "$work/in.pgm" >"$work/grey-alpha.png"
  seed "$work/grey-alpha.png" grey-alpha.png
  pnmdepth 65535 "$work/in.ppm" | pnmtopng >"$work/rgb16.png"
  seed "$work/rgb16.png" rgb16.png
  pnmquant 16 "$work/in.ppm" 2>/dev/null | pnmtopng -transparent=black >"$work/palette.png"
  seed "$work/palette.png" palette-trns.png
  pgmtopbm "$work/in.pgm" | pnmtopng >"$work/bilevel.png"
  seed "$work/bilevel.png" bilevel.png
  pngcrush -q -brute "$work/palette.png" "$work/crushed.png"
  seed "$work/crushed.png" palette-crushed.png
  pnmtopng -srgbintent=perceptual "$work/in.ppm" >"$work/srgb.png"
  seed "$work/srgb.png" srgb-chunk.png

  cwebp -quiet -q 50 "$work/rgba-adam7.png" -o "$work/lossy-alpha.webp"
  seed "$work/lossy-alpha.webp" lossy-alpha.webp
  cwebp -quiet -q 80 "$work/rgb.png" -o "$work/lossy.webp"
  seed "$work/lossy.webp" lossy.webp
  cwebp -quiet -lossless "$work/grey-alpha.png" -o "$work/lossless.webp"
  seed "$work/lossless.webp" lossless.webp
  cjpeg -icc "$work/rgb.icc" "$work/in.ppm" >"$work/icc.jpg"
  cwebp -quiet -metadata icc "$work/icc.jpg" -o "$work/icc.webp"
  seed "$work/icc.webp" icc-rgb.webp
  img2webp -loop 0 -lossy "$work/rgba-adam7.png" -lossless "$work/rgb.png" -o "$work/anim.webp" \
    >/dev/null 2>&1
  seed "$work/anim.webp" animated.webp

  # Small HEIF files: heif-enc's x265 and aom take seconds on the full picture.
  pamscale -width 37 -height 23 "$work/in.ppm" >"$work/small.ppm"
  pamscale -width 37 -height 23 "$work/alpha.pgm" >"$work/small-alpha.pgm"
  pnmtopng "$work/small.ppm" >"$work/small.png"
  pnmtopng -alpha="$work/small-alpha.pgm" "$work/small.ppm" >"$work/small-alpha.png"
  pamscale -width 64 -height 64 "$work/in.ppm" | pnmdepth 65535 | pnmtopng >"$work/small16.png"
  # Each line: input, seed name, heif-enc's options.
  heif_variants=("small.png heic.heic" "small-alpha.png heic-alpha.heic"
    "small16.png heic-10bit.heic -b 10"
    "small.png heic-lossless.heic -L -p chroma=444 --matrix_coefficients=0"
    "small.png avif.avif" "small-alpha.png avif-alpha.avif")
  for variant in "${heif_variants[@]}"; do
    read -r -a words <<<"$variant"
    heif-enc -q 60 "${words[@]:2}" "$work/${words[0]}" -o "$work/${words[1]}" >/dev/null
    seed "$work/${words[1]}" "${words[1]}"
  done

  # GIFs: a still one, an interlaced one with a transparent colour, and
  # animations of smaller frames at offsets with each disposal.
  im=$(command -v convert-im6.q16 || command -v convert)
  "$im" "$work/small.png" "$work/still.gif"
  seed "$work/still.gif" still.gif
  "$im" "$work/small.png" -interlace GIF -transparent "$("$im" "$work/small.png" -format '%[pixel:p{3,3}]' info:)" \
    "$work/interlaced-transparent.gif"
  seed "$work/interlaced-transparent.gif" interlaced-transparent.gif
  for dispose in None Background Previous; do
    "$im" -delay 5 -dispose "$dispose" "$work/small.png" \
      \( "$work/small-alpha.png" -resize 60% -repage +7+4 \) \
      \( "$work/small.png" -colors 4 -resize 40% -repage +20+11 \) \
      \( "$work/small-alpha.png" -flop -resize 50% -repage +2+9 \) -loop 0 "$work/anim-$dispose.gif"
    seed "$work/anim-$dispose.gif" "animated-dispose-$dispose.gif"
  done
  rm -rf "$work"
fi

# A target's corpus, seeded once as the target reads its input.
corpus_of() {
  local target=$1 corpus=build-fuzz/corpus-$1
  [ "$target" = decode_export_fuzzer ] && corpus=build-fuzz/corpus
  mkdir -p "$corpus"
  if [ -z "$(ls -A "$corpus")" ]; then
    case "$target" in
      decode_export_fuzzer)
        # A leading control byte, then the file (see DecodeExportFuzzer.cpp).
        local index=0 file
        for file in "$seeds"/*; do
          { printf "\\x$(printf %02x $((index++ * 37 % 256)))"; cat "$file"; } \
            >"$corpus/$(basename "$file")"
        done ;;
      heif_reply_fuzzer)
        # The bytes each read hands over, then a reply (HeifHelperProtocol.h):
        # a 2 x 1 picture with a mask, a profile and nclx values; a refusal; a
        # picture too large.
        printf '\x07MHR1\x00\x02\x00\x00\x00\x01\x00\x00\x00\x01\x03\x00\x00\x00abc\x01\x01\x00\x0d\x00\x00\x00\x01\x01\x02\x03\x04\x05\x06\x00\x01' \
          >"$corpus/picture"
        printf '\xffMHR1\x01\x0f\x00\x00\x00HEIF error: cut' >"$corpus/refusal"
        printf '\x00MHR1\x02\x70\x11\x01\x00\x00\x00\x00\x00\x50\xc3\x00\x00\x00\x00\x00\x00' \
          >"$corpus/too-large" ;;
      *) cp "$seeds"/* "$corpus/" ;;
    esac
  fi
  echo "$corpus"
}

parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
for target in $targets; do
  corpus=$(corpus_of "$target")
  echo "== $target, $seconds s ($corpus)"
  # The tests' list of leaks that are the system libraries' own, not ours.
  ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0" \
    "build-fuzz/bin/$target" "$corpus" \
    -max_total_time="$seconds" "${parallel[@]}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1
done
