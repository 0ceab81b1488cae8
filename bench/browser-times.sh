#!/usr/bin/env bash
# How long headless Chromium and Firefox take to draw a page, and how much
# memory they need, against the page's number of cells. For each count a
# photo of about that many pixels (4:3, made by libjpeg's compressor) is
# converted at cell size 1, and each browser opens the page and takes a
# screenshot of it: the whole run, browser start-up included, is timed, and
# the peak memory of the browser's processes is sampled (bench/peak_memory.py).
# Each photo is also written as the light page (--light) at tolerance 0 and
# at 2.3 (about one just-noticeable difference), timed the same way.
# Writes docs/browser-times.dat and draws docs/browser-times.png with gnuplot.
#
#   bench/browser-times.sh [BUILD_DIR] [CELLS...]   (default: build, 10,000 to 1,000,000)
#   bench/browser-times.sh --plot                   redraw the plot from docs/browser-times.dat
set -euo pipefail
cd "$(dirname "$0")/.."

data=docs/browser-times.dat
plot=docs/browser-times.png
# The page count above which the program calls a page large.
large_page_cells=100000
# A run that takes longer is stopped and left out of the plot.
timeout_seconds=900

draw_plot() {
  local most_cells
  most_cells=$(awk '!/^#/ && $1 > most { most = $1 } END { print most }' "$data")
  gnuplot <<GNUPLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10"
set output "$plot"
set multiplot layout 1,2
set datafile missing "-"
set key top left
set grid
set xlabel "cells in the page (thousands)"
set xrange [0:$most_cells/1000.0 * 1.05]
set yrange [0:*]
set arrow from $large_page_cells/1000.0, graph 0 to $large_page_cells/1000.0, graph 1 nohead dashtype 2 lc rgb "#c00000"
set label "100,000 cells" at $large_page_cells/1000.0, graph 0.6 offset 0.5,0 tc rgb "#c00000"
set ylabel "seconds to a screenshot"
set title "Time (runs stopped after $timeout_seconds s left out)"
plot "$data" using (\$1/1000):2 with linespoints pt 7 title "Chromium", \
     "$data" using (\$1/1000):4 with linespoints pt 5 title "Firefox", \
     "$data" using (\$1/1000):6 with linespoints pt 6 dt 2 title "Chromium, light", \
     "$data" using (\$1/1000):8 with linespoints pt 4 dt 2 title "Firefox, light", \
     "$data" using (\$1/1000):10 with linespoints pt 6 dt 3 title "Chromium, light 2.3", \
     "$data" using (\$1/1000):12 with linespoints pt 4 dt 3 title "Firefox, light 2.3"
set ylabel "peak memory (GB)"
set title "Peak memory of the browser's processes (PSS)"
plot "$data" using (\$1/1000):(\$3/1000) with linespoints pt 7 title "Chromium", \
     "$data" using (\$1/1000):(\$5/1000) with linespoints pt 5 title "Firefox", \
     "$data" using (\$1/1000):(\$7/1000) with linespoints pt 6 dt 2 title "Chromium, light", \
     "$data" using (\$1/1000):(\$9/1000) with linespoints pt 4 dt 2 title "Firefox, light", \
     "$data" using (\$1/1000):(\$11/1000) with linespoints pt 6 dt 3 title "Chromium, light 2.3", \
     "$data" using (\$1/1000):(\$13/1000) with linespoints pt 4 dt 3 title "Firefox, light 2.3"
unset multiplot
GNUPLOT
  echo "wrote $plot"
}

if [ "${1:-}" = "--plot" ]; then
  draw_plot
  exit 0
fi

build_dir="${1:-build}"
shift || true
cell_counts=("$@")
[ ${#cell_counts[@]} -gt 0 ] || cell_counts=(10000 50000 100000 200000 400000 700000 1000000)

scripts/install-deps.sh build test docs
converter="$build_dir/bin/mosaiku-convert"
[ -x "$converter" ] || scripts/build.sh "$build_dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photo-like picture, width x height, as a JPEG: smooth shapes of colour
# (a sky, hills) with a little sensor noise, as cameras give.
make_photo() {
  python3 bench/sky_photo.py "$1" "$2" "$work/photo.ppm"
  cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
}

chromium_run() {
  bench/peak_memory.py "$timeout_seconds" chromium --headless --no-sandbox --disable-gpu \
    --disable-background-networking --disable-component-update --no-first-run --disable-sync \
    --user-data-dir="$work/chromium-profile" --hide-scrollbars --window-size=1280,1024 \
    --screenshot="$work/chromium.png" "file://$1"
}

firefox_run() {
  rm -rf "$work/firefox-profile"
  mkdir "$work/firefox-profile"
  echo 'user_pref("browser.shell.checkDefaultBrowser", false);' >"$work/firefox-profile/user.js"
  HOME="$work" MOZ_CRASHREPORTER_DISABLE=1 bench/peak_memory.py "$timeout_seconds" firefox \
    --headless --no-remote --profile "$work/firefox-profile" --screenshot "$work/firefox.png" \
    --window-size=1280,1024 "file://$1"
}

# One line per page, "-" where a browser ran out of time.
result_line() {
  local cells=$1 chromium=$2 firefox=$3
  [ "$chromium" = timeout ] && chromium="- -"
  [ "$firefox" = timeout ] && firefox="- -"
  echo "$cells $chromium $firefox"
}

{
  echo "# cells, then seconds and peak MB in Chromium and Firefox for today's page, the light page"
  echo "# (tolerance 0) and the light page at tolerance 2.3; then the three pages' bytes and <td>s"
  echo "# $(date -u +%Y-%m-%d), $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "# $(chromium --version 2>/dev/null | head -n 1); $(firefox --version 2>/dev/null | head -n 1)"
} >"$work/results.dat"

for cells in "${cell_counts[@]}"; do
  width=$(python3 -c "import math; print(round(math.sqrt($cells * 4 / 3)))")
  height=$(( (cells + width / 2) / width ))
  make_photo "$width" "$height"
  "$converter" -q -c 1 -o "$work/page.html" "$work/photo.jpg"
  "$converter" -q -c 1 --light -o "$work/light.html" "$work/photo.jpg"
  "$converter" -q -c 1 --light --tolerance 2.3 -o "$work/light23.html" "$work/photo.jpg"
  line=$(result_line $((width * height)) "$(chromium_run "$work/page.html")" \
    "$(firefox_run "$work/page.html")")
  line="$line $(result_line "" "$(chromium_run "$work/light.html")" "$(firefox_run "$work/light.html")")"
  line="$line $(result_line "" "$(chromium_run "$work/light23.html")" \
    "$(firefox_run "$work/light23.html")")"
  for page in page light light23; do
    line="$line $(stat -c %s "$work/$page.html") $(grep -o '<td' "$work/$page.html" | wc -l)"
  done
  echo "$line   ($width x $height, load average $(cut -d' ' -f1 /proc/loadavg))"
  echo "$line" >>"$work/results.dat"
done
echo "# load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/results.dat"

cp "$work/results.dat" "$data"
echo "wrote $data"
draw_plot
