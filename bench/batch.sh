#!/usr/bin/env bash
# Times mosaiku-convert on many photos and on rows it never samples:
#  - a batch of 12 photos at cell size 10 (one run, every core) against the
#    same 12 photos converted by 12 single runs one after another;
#  - cell sizes 50 and 10 against libjpeg's own float decode of the whole photo
#    (djpeg -dct float), on a 9-megapixel baseline 4:4:4 photo and the same
#    picture stored progressive, where the converter passes over the rows the
#    page never samples;
#  - the peak memory of the batch with -j 2 against the two largest photos run
#    alone.
# Each command is timed by hyperfine (three runs after a warm-up, the page
# cache synced before each), so what is measured is the command itself and not
# the shell, `date` and `time` around it, which cost about 20 ms a run on a
# virtual machine and would pull every ratio towards 1. The commands take turns
# over several rounds and the medians of the rounds are compared. Peak memory
# is read by GNU time in one more run of each command.
#
#   bench/batch.sh [PHOTO.jpg] [ROUNDS]
#
# The photos are cut from PHOTO (default: a 5640 x 3172 picture from Debian's
# mate-backgrounds) and stored with cjpeg. Builds build/ first when the
# converter is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

default_photo=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
photo="${1:-$default_photo}"
rounds="${2:-5}"

source bench/setup.sh
mkdir "$work/album" "$work/out"

# The 12 photos: 2400 x 1800 pieces of the picture at different places,
# baseline 4:2:0 at quality 90 as cameras store them.
read -r width height < <(djpeg -pnm "$photo" | head -c 64 | sed -n 2p)
for ((piece = 0; piece < 12; piece++)); do
  x=$(( (width - 2400) * (piece % 4) / 3 ))
  y=$(( (height - 1800) * (piece / 4) / 2 ))
  jpegtran -crop "2400x1800+${x}+${y}" "$photo" | djpeg -pnm | cjpeg -quality 90 \
    >"$work/album/piece$piece.jpg"
done
# 4000 x 2250 = 9 megapixels, 4:4:4, baseline and progressive.
jpegtran -crop "4000x2250+0+0" "$photo" | djpeg -pnm >"$work/nine.ppm"
cjpeg -quality 90 -sample 1x1 "$work/nine.ppm" >"$work/nine-baseline.jpg"
cjpeg -quality 90 -sample 1x1 -progressive "$work/nine.ppm" >"$work/nine-progressive.jpg"
rm "$work/nine.ppm"

# Prints the median wall time of one command in microseconds.
time_us() {
  hyperfine --style none --warmup 1 --runs 3 --prepare sync --export-csv "$work/time.csv" \
    -N -- "$*" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk -F, 'NR == 2 { printf "%d", $4 * 1000000 }' "$work/time.csv"
}

# Prints the peak memory of one run of a command in KiB.
peak_kib() {
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  tail -n 1 "$work/rss"
}

# The 12 single runs one after another, as one command for hyperfine.
{
  echo "set -e"
  for piece in "$work"/album/*.jpg; do
    echo "$converter -q -c 10 -o $work/out/single.html $piece"
  done
} >"$work/singles.sh"

command_of() {
  case $1 in
    batch_c10) echo "$converter -q -c 10 -d $work/out $work/album/*.jpg" ;;
    singles_c10) echo "bash $work/singles.sh" ;;
    batch_j2_c10) echo "$converter -q -j 2 -c 10 -d $work/out $work/album/*.jpg" ;;
    base_c50) echo "$converter -q -c 50 -o $work/out/page.html $work/nine-baseline.jpg" ;;
    base_c10) echo "$converter -q -c 10 -o $work/out/page.html $work/nine-baseline.jpg" ;;
    base_djpeg) echo "djpeg -dct float -outfile /dev/null $work/nine-baseline.jpg" ;;
    prog_c10) echo "$converter -q -c 10 -o $work/out/page.html $work/nine-progressive.jpg" ;;
    prog_djpeg) echo "djpeg -dct float -outfile /dev/null $work/nine-progressive.jpg" ;;
  esac
}

declare -A times peaks
names=(batch_c10 singles_c10 batch_j2_c10 base_c50 base_c10 base_djpeg prog_c10 prog_djpeg)
for ((round = 1; round <= rounds; round++)); do
  for name in "${names[@]}"; do
    # The album's paths hold no blanks (mktemp), so the command splits on them.
    times[$name]+="$(time_us $(command_of "$name")) "
    rm -f "$work"/out/*
  done
done
for name in "${names[@]}"; do
  if [ "$name" = singles_c10 ]; then
    for piece in "$work"/album/*.jpg; do
      peak_kib "$converter" -q -c 10 -o "$work/out/single.html" "$piece" >>"$work/single-peaks"
    done
  else
    peaks[$name]=$(peak_kib $(command_of "$name"))
  fi
  rm -f "$work"/out/*
done

largest() { tr ' ' '\n' | grep -v '^$' | sort -n | tail -n 1; }
seconds() { echo "$1 / 1000000" | bc -l; }

echo "photos cut from $photo; $rounds rounds; $(nproc) cores"
printf '%-14s %12s %14s\n' command "median (s)" "peak (MiB)"
declare -A med
for name in "${names[@]}"; do
  med[$name]=$(echo "${times[$name]}" | median)
  peak=${peaks[$name]:-0}
  [ "$name" = singles_c10 ] && peak=$(largest <"$work/single-peaks")
  printf '%-14s %12.3f %14.1f\n' "$name" "$(seconds "${med[$name]}")" "$(echo "$peak / 1024" | bc -l)"
done

two_largest=$(sort -n "$work/single-peaks" | tail -n 2 | paste -sd+ | bc)
batch_peak=${peaks[batch_j2_c10]}
printf 'ratio  batch of 12 / 12 single runs, -c 10:   %.2f   (target <= 0.60)\n' \
  "$(echo "${med[batch_c10]} / ${med[singles_c10]}" | bc -l)"
printf 'ratio  -c 50 / djpeg, baseline 4:4:4:       %.2f   (target <= 0.70)\n' \
  "$(echo "${med[base_c50]} / ${med[base_djpeg]}" | bc -l)"
printf 'ratio  -c 10 / djpeg, baseline 4:4:4:       %.2f   (target <= 1.00)\n' \
  "$(echo "${med[base_c10]} / ${med[base_djpeg]}" | bc -l)"
printf 'ratio  -c 10 / djpeg, progressive 4:4:4:    %.2f   (target <= 1.00)\n' \
  "$(echo "${med[prog_c10]} / ${med[prog_djpeg]}" | bc -l)"
printf 'memory batch -j 2 peak %.1f MiB, two largest single runs + 32 MiB %.1f MiB\n' \
  "$(echo "$batch_peak / 1024" | bc -l)" "$(echo "($two_largest + 32768) / 1024" | bc -l)"
