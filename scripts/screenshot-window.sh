#!/usr/bin/env bash
# Starts the real window under a virtual X display, answers the donation
# prompt, loads a photo and takes two screenshots for the README:
#   docs/window.png  the window after the load
#   docs/probe.png   the same after a press and drag over the picture
#   scripts/screenshot-window.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
scripts/install-deps.sh build run docs
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mosaiku --parallel "$(nproc)" >/dev/null

work="$(mktemp -d)"
source scripts/virtual-desktop.sh

# A real photo from Debian's mate-backgrounds, larger than the picture box so
# it is scaled down; the space in its name shows in the caption.
photo="$work/Lady bird.jpg"
cp /usr/share/backgrounds/mate/nature/LadyBird.jpg "$photo"

start_virtual_desktop 1024x768

"$build_dir/bin/mosaiku" >"$work/mosaiku.log" 2>&1 &
pids+=($!)

# The donation prompt comes first, alone; answer No.
answer_donation_prompt

window="$(wait_for_window '^Mosaiku Ver1\.0$')"
echo "caption before the load: $(xdotool getwindowname "$window")"
xdotool windowactivate --sync "$window"

# Window-relative clicks: btLoad sits at (8, 64), 97 x 25.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click_at 56 76
dialog="$(wait_for_window '^Open$')"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$photo"
sleep 0.3
xdotool key Return

wait_for_window 'Lady bird' >/dev/null
echo "caption after the load:  $(xdotool getwindowname "$window")"

# Set the track bars from the keyboard after clicking their thumbs: cell size
# 10, spacing 2, padding 1.
set_track_bar() {
  click_at 8 "$1"
  xdotool key --repeat "$2" --delay 20 Right
}
set_track_bar 131 9
set_track_bar 183 2
set_track_bar 234 1
xdotool mousemove 0 0
sleep 0.5
import -window "$window" -frame docs/window.png

# Press on the picture box (175, 0, 394 x 279) and drag across it.
xdotool mousemove --window "$window" 230 60 mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove --window "$window" $((230 + step * 12)) $((60 + step * 8))
done
xdotool mouseup 1
sleep 0.5
import -window "$window" -frame docs/probe.png
echo "wrote docs/window.png and docs/probe.png"
