#!/usr/bin/env bash
# Starts the real window under a virtual X display with a photo, opens the page
# preview by a double-click on the picture, moves the cell-size bar and probes
# a page pixel of the preview, taking a screenshot of the screen at each step:
#   OUT_DIR/preview-open.png      the preview just opened (fitted)
#   OUT_DIR/preview-cellsize.png  after the cell-size bar moved to 12
#   OUT_DIR/preview-probe.png     after a press on the preview at 1:1
#   OUT_DIR/preview-light.png     fitted again, the light page at tolerance 2.3
#   scripts/screenshot-preview.sh [BUILD_DIR] [OUT_DIR]   (default: build docs)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
out_dir="${2:-docs}"
scripts/install-deps.sh build run docs
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mosaiku --parallel "$(nproc)" >/dev/null
mkdir -p "$out_dir"

work="$(mktemp -d)"
source scripts/virtual-desktop.sh

# A real photo from Debian's mate-backgrounds.
photo="$work/LadyBird.jpg"
cp /usr/share/backgrounds/mate/nature/LadyBird.jpg "$photo"

start_virtual_desktop 1440x900

"$build_dir/bin/mosaiku" "$photo" >"$work/mosaiku.log" 2>&1 &
pids+=($!)

answer_donation_prompt

window="$(wait_for_window 'LadyBird')"
# The main window at the screen's left, so the preview can stand beside it.
xdotool windowmove --sync "$window" 10 40 || true
sleep 0.5

# A double-click on the picture box (175, 0, 394 x 279) opens the preview.
xdotool mousemove --window "$window" 370 140 click --repeat 2 --delay 80 1
# The preview opens beside it by itself.
preview="$(wait_for_window '页面预览')"
sleep 1
echo "preview opened: $(xdotool getwindowname "$preview")"
xdotool mousemove 0 899
import -window root "$out_dir/preview-open.png"

# The cell-size bar from the keyboard after a click on its thumb: 1 -> 12.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 8 131 click 1
xdotool key --repeat 11 --delay 30 Right
xdotool mousemove 0 899
sleep 0.5
import -window root "$out_dir/preview-cellsize.png"

# At 1:1 (Ctrl+1), a press on the preview's page shows its colour in the
# main window's swatch and labels.
xdotool windowactivate --sync "$preview" 2>/dev/null || true
xdotool key ctrl+1
sleep 0.5
xdotool mousemove --window "$preview" 200 200 click 1
sleep 0.5
import -window root "$out_dir/preview-probe.png"

# Fitted again (Ctrl+0), 轻量页面 (the check box beside 1:1) checked and the
# tolerance typed into the spin box beside it: the preview draws the light
# page and its status line counts the merged cells.
xdotool key ctrl+0
xdotool mousemove --window "$preview" 130 15 click 1
sleep 0.3
xdotool mousemove --window "$preview" 229 15 click 1
xdotool key ctrl+a
xdotool type --delay 50 2.3
xdotool key Return
xdotool mousemove 0 899
sleep 1
import -window root "$out_dir/preview-light.png"
echo "wrote $out_dir/preview-open.png, preview-cellsize.png, preview-probe.png and preview-light.png"
