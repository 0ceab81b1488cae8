#!/usr/bin/env bash
# Times the Windows converter under wine against the Linux converter on the
# same 12-megapixel photo, stored baseline 4:2:0 and progressive, at cell
# sizes 1, 10 and 50. wine adds little to pure computation, so a ratio well
# above 1.5 means something is wrong in the Windows build (a slow file path,
# libjpeg-turbo without its SIMD code, a debug runtime). The start of wine
# itself (the converter printing its version) is timed apart.
#
#   bench/windows.sh [PHOTO.jpg] [ROUNDS]
#
# The photo is a 4000 x 3000 piece of PHOTO (default: a 5640 x 3172 picture
# from Debian's mate-backgrounds), stored with cjpeg at quality 90. Builds the
# Windows converter (scripts/build-windows.sh) and build/ when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

default_photo=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
photo="${1:-$default_photo}"
rounds="${2:-3}"

source bench/setup.sh
windows_converter=build-windows/bin/mosaiku-convert.exe
[ -f "$windows_converter" ] || scripts/build-windows.sh
export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all
wine_converter="wine $windows_converter"
mkdir "$work/out"

jpegtran -crop "4000x3000+0+0" "$photo" | djpeg -pnm >"$work/twelve.ppm"
cjpeg -quality 90 "$work/twelve.ppm" >"$work/baseline.jpg"
cjpeg -quality 90 -progressive "$work/twelve.ppm" >"$work/progressive.jpg"
rm "$work/twelve.ppm"

# Prints the median wall time of one command in microseconds.
time_us() {
  hyperfine --style none --warmup 1 --runs 3 --export-csv "$work/time.csv" \
    -N -- "$*" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk -F, 'NR == 2 { printf "%d", $4 * 1000000 }' "$work/time.csv"
}

declare -A times
cases=()
for stored in baseline progressive; do
  for cell in 1 10 50; do
    cases+=("$stored-c$cell")
  done
done
for ((round = 1; round <= rounds; round++)); do
  times[wine_start]+="$(time_us "$wine_converter" --version) "
  for case in "${cases[@]}"; do
    stored=${case%-c*}
    cell=${case##*-c}
    arguments="-q -c $cell -o $work/out/page.html $work/$stored.jpg"
    times[linux-$case]+="$(time_us "$converter" $arguments) "
    times[windows-$case]+="$(time_us "$wine_converter" $arguments) "
  done
done

seconds() { echo "$1 / 1000000" | bc -l; }
echo "12 MP photo cut from $photo; $rounds rounds; $(nproc) cores"
printf 'wine start (--version): %.3f s\n' "$(seconds "$(echo "${times[wine_start]}" | median)")"
printf '%-16s %10s %12s %8s\n' case "linux (s)" "windows (s)" ratio
for case in "${cases[@]}"; do
  linux=$(echo "${times[linux-$case]}" | median)
  windows=$(echo "${times[windows-$case]}" | median)
  printf '%-16s %10.3f %12.3f %8.2f\n' "$case" "$(seconds "$linux")" "$(seconds "$windows")" \
    "$(echo "$windows / $linux" | bc -l)"
done
