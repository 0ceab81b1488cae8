#!/usr/bin/env bash
# Runs the real mosaiku.exe from the zip under wine on a virtual X display and
# takes the README's screenshots of the Windows window:
#   docs/windows-prompt.png  the donation prompt, shown before the window
#   docs/windows-window.png  a photo given as the argument, loaded
#   docs/windows-probe.png   the same after a press and drag over the picture
#   docs/windows-preview.png the page preview opened by a double-click on the
#                            picture, beside the window (on this small desktop,
#                            where the screen has room for it clear of the
#                            track bars), the light page checked
# On the way it checks that Alt+V writes Photo.html beside mosaiku.exe, byte
# for byte the converter's page, and asks the question.
# With DPI, the screen is at that many dots per inch (wine's LogPixels, in the
# shots' own prefix), and the shots go to build-windows/screenshots/ with the
# DPI in their names (windows-window-144dpi.png) rather than to docs/; a
# folder given after it takes them instead.
#   scripts/screenshot-windows.sh [DPI [FOLDER]]
set -euo pipefail
cd "$(dirname "$0")/.."
dpi=${1:-96}
[[ "$dpi" =~ ^[0-9]+$ && "$dpi" -ge 96 ]] || { echo "usage: $0 [DPI of 96 or more]" >&2; exit 2; }
# A length of the form at 96 dots per inch, at the screen's.
scaled() { echo $(((($1) * dpi + 48) / 96)); }
if [ "$dpi" = 96 ]; then
  shots=docs suffix=
else
  shots=build-windows/screenshots suffix=-${dpi}dpi
  mkdir -p "$shots"
fi
if [ -n "${2:-}" ]; then
  shots=$2
  mkdir -p "$shots"
fi

scripts/install-deps.sh build windows docs
scripts/build-windows.sh >/dev/null

work="$(mktemp -d)"
source scripts/virtual-desktop.sh

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cp -a build-windows/wineprefix "$WINEPREFIX"
source scripts/wine-server-folder.sh
trap 'wineserver -k 2>/dev/null || true; remove_wine_server_folder "$WINEPREFIX"; cleanup' EXIT
scripts/wine-fonts.sh "$WINEPREFIX"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
(cd "$work" && unzip -q "$OLDPWD/dist/mosaiku-windows-x64.zip")

# A real photo from Debian's mate-backgrounds, larger than the picture box so
# it is scaled down; the space in its name shows in the caption.
photo="$work/Lady bird.jpg"
cp /usr/share/backgrounds/mate/nature/LadyBird.jpg "$photo"

start_virtual_desktop "$(scaled 1024)x$(scaled 768)"

# Inside wine's own desktop wine draws every frame as Windows does, after the
# window's styles (openbox would add boxes of its own); a shot is that desktop
# cut down to the one window on it, found against the desktop's plain colour.
desktop_size="$(scaled 800)x$(scaled 600)"
wine explorer /desktop=Mosaiku,$desktop_size "$work/mosaiku/mosaiku.exe" "$(winepath -w "$photo")" \
  >"$work/mosaiku.log" 2>&1 &
pids+=($!)
desktop="$(wait_for_window 'Wine desktop')"

# The place of the window on the desktop, WIDTHxHEIGHT+LEFT+TOP, once one shows.
window_place() {
  import -window "$desktop" "$work/desktop.png"
  convert "$work/desktop.png" -trim -format '%wx%h%O' info: 2>/dev/null
}
# Waits until the window on the desktop is at least WIDTH pixels wide, then
# saves it as FILE.
shoot_when_wider() {
  local place
  for _ in $(seq 100); do
    place="$(window_place)"
    [ "${place%%x*}" -ge "$1" ] 2>/dev/null && [ "$place" != "${desktop_size}+0+0" ] && break
    sleep 0.2
  done
  sleep 1
  place="$(window_place)"
  convert "$work/desktop.png" -crop "$place" +repage "$2"
  echo "$place"
}

# The donation prompt comes first, alone.
shoot_when_wider 200 "$shots/windows-prompt$suffix.png" >/dev/null
xdotool key Escape

# Then the window (576 x 305 inside its frame at 96 dpi), with the photo of the
# argument loaded. Cell size 10 from the keyboard: Tab from the convert
# button reaches the cell-size bar.
client_width=$(scaled 576) client_height=$(scaled 305)
shoot_when_wider $((client_width + 1)) "$work/ignored.png" >/dev/null
sleep 0.5
xdotool key Tab
xdotool key --repeat 9 --delay 30 Right
xdotool mousemove 0 0
sleep 1.5  # the clock has ticked
place="$(shoot_when_wider $((client_width + 1)) "$shots/windows-window$suffix.png")"

# Press on the picture box (175, 0, 394 x 279 in the client area) and drag
# across it. The frame's border is as wide on every side, and the caption
# stands above the client area.
size=${place%%+*}
offset=${place#*+}
border=$(((${size%x*} - client_width) / 2))
client_left=$((${offset%+*} + border))
client_top=$((${offset#*+} + ${size#*x} - client_height - border))
xdotool mousemove --window "$desktop" $((client_left + $(scaled 230))) $((client_top + $(scaled 60))) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove --window "$desktop" $((client_left + $(scaled "230 + step * 12"))) \
    $((client_top + $(scaled "60 + step * 8")))
done
xdotool mouseup 1
xdotool mousemove 0 0
sleep 0.5
shoot_when_wider $((client_width + 1)) "$shots/windows-probe$suffix.png" >/dev/null

# Alt+V: the page beside the exe, then the question; answered No.
xdotool key alt+v
sleep 2  # the page is written and the question shown
xdotool key Escape
wine "$work/mosaiku/mosaiku-convert.exe" -c 10 -o "$(winepath -w "$work/converter.html")" \
  "$(winepath -w "$photo")" >/dev/null 2>&1
if cmp "$work/mosaiku/Photo.html" "$work/converter.html"; then
  echo "Photo.html beside mosaiku.exe is the converter's page ($(stat -c %s "$work/converter.html") bytes)"
else
  echo "Photo.html differs from the converter's page" >&2
  exit 1
fi

# A double-click on the picture opens the page preview beside the window; Tab
# from its page reaches the 1:1 box, then the light page's, which Space checks.
xdotool mousemove --window "$desktop" $((client_left + $(scaled 230))) $((client_top + $(scaled 60))) \
  click --repeat 2 --delay 80 1
sleep 2
xdotool key Tab Tab space
xdotool mousemove 0 0
sleep 2  # the light page is made
import -window "$desktop" "$work/desktop.png"
convert "$work/desktop.png" -trim +repage "$shots/windows-preview$suffix.png"
echo "wrote $shots/windows-prompt$suffix.png, $shots/windows-window$suffix.png," \
  "$shots/windows-probe$suffix.png and $shots/windows-preview$suffix.png"
