#!/usr/bin/env bash
# Times mosaiku-convert against the floor of the machine: libjpeg's own float
# decode (djpeg) and writing the same number of bytes with dd. The converter
# decodes and writes on two threads, so its floor is the larger of the two, not
# their sum. Where they are installed (scripts/install-deps.sh peers), two other
# programs that draw a photo as HTML run on the same photo at one character per
# pixel: jp2a and libcaca's img2txt. The commands run interleaved, several
# rounds in one run, and the medians are compared.
#
#   bench/compare.sh [PHOTO.jpg] [ROUNDS]
#
# Without a photo it uses a 5640 x 3172 picture from Debian's mate-backgrounds.
# Builds build/ first when the converter is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

default_photo=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
photo="${1:-$default_photo}"
rounds="${2:-7}"

source bench/setup.sh

# Prints "<microseconds> <peak KiB>" for one run of a command whose standard
# output goes to the file OUTPUT.
measure() {
  local output=$1 start end
  shift
  sync  # every command starts without the previous one's dirty pages to flush
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$output" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")"
}

"$converter" -q -c 1 -o "$work/page1.html" "$photo"
page_bytes=$(stat -c %s "$work/page1.html")
page_mib=$(( (page_bytes + 1048575) / 1048576 ))
read -r width height < <(djpeg -dct float -pnm "$photo" | head -c 64 | sed -n 2p)
file_bytes=$(stat -c %s "$photo")

declare -A times peaks
names=(convert_c1 convert_c10 djpeg_float dd_page)
peers=()
command -v jp2a >/dev/null && peers+=(jp2a)
command -v img2txt >/dev/null && peers+=(img2txt)
[ ${#peers[@]} -eq 0 ] && echo "(jp2a and img2txt are not installed: scripts/install-deps.sh peers)"
names+=("${peers[@]}")
for ((round = 1; round <= rounds; round++)); do
  for name in "${names[@]}"; do
    case $name in
      convert_c1) result=$(measure /dev/null "$converter" -q -c 1 -o "$work/out1.html" "$photo") ;;
      convert_c10) result=$(measure /dev/null "$converter" -q -c 10 -o "$work/out10.html" "$photo") ;;
      djpeg_float) result=$(measure /dev/null djpeg -dct float -pnm -outfile /dev/null "$photo") ;;
      dd_page) result=$(measure /dev/null dd if=/dev/zero of="$work/dd.out" bs=1M count="$page_mib") ;;
      jp2a) result=$(measure /dev/null jp2a --html --colors --size="${width}x${height}" \
        --output="$work/out-jp2a.html" "$photo") ;;
      img2txt) result=$(measure "$work/out-img2txt.html" img2txt -W "$width" -H "$height" -f html3 \
        "$photo") ;;
    esac
    times[$name]+="${result% *} "
    peaks[$name]+="${result#* } "
    rm -f "$work"/out*.html "$work/dd.out"
  done
done


echo "photo: $photo (${width} x ${height}, $file_bytes bytes), page at -c 1: $page_bytes bytes, $rounds rounds"
printf '%-14s %12s %14s\n' command "median (s)" "peak (MiB)"
declare -A med
for name in "${names[@]}"; do
  med[$name]=$(echo "${times[$name]}" | median)
  peak=$(echo "${peaks[$name]}" | tr ' ' '\n' | sort -n | tail -n 1)
  printf '%-14s %12.3f %14.1f\n' "$name" "$(echo "${med[$name]} / 1000000" | bc -l)" \
    "$(echo "$peak / 1024" | bc -l)"
done

picture_mib=$(echo "$width * $height * 3 / 1048576" | bc -l)
budget_mib=$(echo "$picture_mib + $file_bytes / 1048576 + 32" | bc -l)
convert_peak=$(echo "${peaks[convert_c1]} ${peaks[convert_c10]}" | tr ' ' '\n' | sort -n | tail -n 1)
floor=$(( med[djpeg_float] > med[dd_page] ? med[djpeg_float] : med[dd_page] ))
printf 'floor  max(djpeg, dd) %.3f s   (sum djpeg + dd %.3f s)\n' \
  "$(echo "$floor / 1000000" | bc -l)" \
  "$(echo "(${med[djpeg_float]} + ${med[dd_page]}) / 1000000" | bc -l)"
printf 'ratio  convert -c 1 / max(djpeg, dd): %.2f   (target <= 1.20)\n' \
  "$(echo "${med[convert_c1]} / $floor" | bc -l)"
printf 'ratio  convert -c 1 / (djpeg + dd):   %.2f\n' \
  "$(echo "${med[convert_c1]} / (${med[djpeg_float]} + ${med[dd_page]})" | bc -l)"
printf 'ratio  convert -c 10 / djpeg:         %.2f   (target <= 1.00)\n' \
  "$(echo "${med[convert_c10]} / ${med[djpeg_float]}" | bc -l)"
for peer in "${peers[@]}"; do
  printf 'ratio  convert -c 1 / %-14s %.2f   (%s takes %.1f times as long)\n' "$peer:" \
    "$(echo "${med[convert_c1]} / ${med[$peer]}" | bc -l)" "$peer" \
    "$(echo "${med[$peer]} / ${med[convert_c1]}" | bc -l)"
done
printf 'memory converter peak %.1f MiB, budget (pixels + file + 32 MiB) %.1f MiB\n' \
  "$(echo "$convert_peak / 1024" | bc -l)" "$budget_mib"
