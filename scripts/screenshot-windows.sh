#!/usr/bin/env bash
# Runs the real mosaiku.exe from the zip under wine on a virtual X display and
# takes the README's screenshots of the Windows window:
#   docs/windows-prompt.png  the donation prompt, shown before the window
#   docs/windows-window.png  a photo given as the argument, loaded
#   docs/windows-probe.png   the same after a press and drag over the picture
# On the way it checks that Alt+V writes Photo.html beside mosaiku.exe, byte
# for byte the converter's page, and asks the question.
#   scripts/screenshot-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build windows docs
scripts/build-windows.sh >/dev/null

work="$(mktemp -d)"
source scripts/virtual-desktop.sh

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cp -a build-windows/wineprefix "$WINEPREFIX"
scripts/wine-fonts.sh "$WINEPREFIX"
(cd "$work" && unzip -q "$OLDPWD/dist/mosaiku-windows-x64.zip")

# A real photo from Debian's mate-backgrounds, larger than the picture box so
# it is scaled down; the space in its name shows in the caption.
photo="$work/Lady bird.jpg"
cp /usr/share/backgrounds/mate/nature/LadyBird.jpg "$photo"

start_virtual_desktop 1024x768

wine "$work/mosaiku/mosaiku.exe" "$(winepath -w "$photo")" >"$work/mosaiku.log" 2>&1 &
pids+=($!)

# The donation prompt comes first, alone.
prompt="$(wait_for_window 'Tavrel')"
sleep 1
import -window "$prompt" -frame docs/windows-prompt.png
xdotool windowactivate --sync "$prompt" 2>/dev/null || true
xdotool key Escape

# Then the window, with the photo of the argument loaded: its path is the caption.
window="$(wait_for_window 'Lady bird')"
echo "caption after the load: $(xdotool getwindowname "$window")"
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Cell size 10 from the keyboard: Tab from the convert button reaches the cell-size bar.
sleep 0.5
xdotool key Tab
xdotool key --repeat 9 --delay 30 Right
xdotool mousemove 0 0
sleep 1.5  # the clock has ticked
import -window "$window" -frame docs/windows-window.png

# Press on the picture box (175, 0, 394 x 279) and drag across it.
xdotool mousemove --window "$window" 230 60 mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove --window "$window" $((230 + step * 12)) $((60 + step * 8))
done
xdotool mouseup 1
xdotool mousemove 0 0
sleep 0.5
import -window "$window" -frame docs/windows-probe.png

# Alt+V: the page beside the exe, then the question; answered No.
xdotool key alt+v
question="$(wait_for_window 'Brownser')"
xdotool windowactivate --sync "$question" 2>/dev/null || true
xdotool key Escape
wine "$work/mosaiku/mosaiku-convert.exe" -c 10 -o "$(winepath -w "$work/converter.html")" \
  "$(winepath -w "$photo")" >/dev/null 2>&1
if cmp "$work/mosaiku/Photo.html" "$work/converter.html"; then
  echo "Photo.html beside mosaiku.exe is the converter's page ($(stat -c %s "$work/converter.html") bytes)"
else
  echo "Photo.html differs from the converter's page" >&2
  exit 1
fi
echo "wrote docs/windows-prompt.png, docs/windows-window.png and docs/windows-probe.png"
