#!/usr/bin/env bash
# Pastes a picture as a user does: another program puts it on a virtual X
# display's clipboard with xclip, Ctrl+V in the real window loads it, Alt+V
# writes Photo.html beside the program, and that page must be the converter's
# page of the same picture loaded from its file, byte for byte.
#   scripts/check-paste.sh linux WINDOW_PROGRAM CONVERTER
#     the Qt window: a PNG (image/png), then the same picture as a copied
#     file (text/uri-list, as a file manager copies it)
#   scripts/check-paste.sh windows MOSAIKU_EXE CONVERTER_EXE WINE_PREFIX
#     the Win32 window under wine (in a copy of the prefix): the picture as a
#     bitmap (image/bmp, which wine's clipboard hands on as CF_DIB), then as a
#     PNG (wine's "PNG" format)
# The window program is copied into a folder of the script's own, so the page
# goes there and nothing in the build folder changes.
# Exits 77 (a skipped test) when a tool it needs is missing: the test group of
# scripts/install-deps.sh installs them (and its windows group, wine).
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:?linux or windows}"
window_program="${2:?the window program}"
converter="${3:?the converter}"
tools=(Xvfb openbox xdotool xclip pnmtopng ppmtobmp python3)
[ "$mode" = windows ] && tools+=(wine wineserver winepath)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-paste.sh: $tool is missing (scripts/install-deps.sh test installs it)" >&2
    exit 77
  fi
done

# The real desktop's window, whatever platform the calling tests chose.
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
source scripts/virtual-desktop.sh

# Busy colours at an odd size: every cell of the page at cell size 1 differs
# from its neighbours.
python3 - "$work/picture.ppm" <<'EOF'
import sys
width, height = 61, 47
pixels = bytearray()
for y in range(height):
    for x in range(width):
        pixels += bytes(((x * 37 + y * 11) % 256, (y * 23 + x * 5) % 256, (x * y * 7) % 256))
with open(sys.argv[1], "wb") as out:
    out.write(b"P6 %d %d 255\n" % (width, height) + pixels)
EOF
pnmtopng "$work/picture.ppm" >"$work/picture.png" 2>/dev/null
ppmtobmp -bpp 24 "$work/picture.ppm" >"$work/picture.bmp" 2>/dev/null
mkdir "$work/program"

if [ "$mode" = windows ]; then
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all
  cp -a "$4" "$WINEPREFIX"
  source scripts/wine-server-folder.sh
  trap 'wineserver -k 2>/dev/null || true; remove_wine_server_folder "$WINEPREFIX"; cleanup' EXIT
  cp "$window_program" "$work/program/mosaiku.exe"
  run_window=(wine "$work/program/mosaiku.exe")
  # The converter's page of the PNG file, written by the Windows converter.
  reference_page() {
    wine "$converter" --quiet -o "$(winepath -w "$work/reference.html")" \
      "$(winepath -w "$work/picture.png")" >/dev/null 2>&1
  }
else
  cp "$window_program" "$work/program/mosaiku"
  run_window=("$work/program/mosaiku")
  reference_page() { "$converter" --quiet -o "$work/reference.html" "$work/picture.png"; }
fi
# Wine's first program starts its desktop on the display it has: the display first.
start_virtual_desktop 1280x800
reference_page
"${run_window[@]}" >"$work/mosaiku.log" 2>&1 &
pids+=($!)
answer_donation_prompt
window="$(wait_for_window 'Mosaiku Ver1.0')"

# Puts FILE on the clipboard as TYPE, pastes it into the window, waits for
# the caption CAPTION, writes the page and compares it with the converter's.
paste_and_compare() {
  local type="$1" file="$2" caption="$3" shown
  rm -f "$work/program/Photo.html"
  xclip -selection clipboard -t "$type" -i "$file"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+v
  shown=""
  for _ in $(seq 50); do
    shown="$(xdotool getwindowname "$window" 2>/dev/null || true)"
    [ "$shown" = "$caption" ] && break
    sleep 0.2
  done
  if [ "$shown" != "$caption" ]; then
    echo "check-paste.sh: $type: the caption reads '$shown', not '$caption'" >&2
    import -window root /tmp/screenshot-failed.png 2>/dev/null || true
    return 1
  fi
  # Alt+V: the convert button; the question after it answered No.
  xdotool key alt+v
  wait_for_window 'Brownser?' >/dev/null
  xdotool key Escape
  if ! cmp -s "$work/program/Photo.html" "$work/reference.html"; then
    echo "check-paste.sh: $type: Photo.html is not the converter's page of the file" >&2
    return 1
  fi
  echo "$type: the caption reads '$caption', Photo.html is the converter's page of the file" \
    "($(stat -c %s "$work/reference.html") bytes)"
}

pasted="Picture pasted from the clipboard"
if [ "$mode" = windows ]; then
  paste_and_compare image/bmp "$work/picture.bmp" "$pasted"
  # Another picture in between, so the second paste shows in the caption.
  paste_and_compare text/uri-list <(printf 'file://%s\r\n' "$work/picture.png") \
    "$(winepath -w "$work/picture.png")"
  paste_and_compare image/png "$work/picture.png" "$pasted"
else
  paste_and_compare image/png "$work/picture.png" "$pasted"
  paste_and_compare text/uri-list <(printf 'file://%s\r\n' "$work/picture.png") "$work/picture.png"
fi
echo "check-paste.sh: every picture pasted wrote the page of its file"
