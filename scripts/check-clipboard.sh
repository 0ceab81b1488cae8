#!/usr/bin/env bash
# Copies the page as a user does, and reads the clipboard as a program that
# pastes does: the real window under a virtual X display loads a photo, Ctrl+C
# copies its page, and xclip must find text/html and image/png offered, the
# HTML the table of the converter's --mail page for the same settings and the
# PNG the converter's --preview of it. Again after the cell-size bar moved to 3
# from the keyboard, and with the light page's tolerance typed into the
# preview's spin box.
#   scripts/check-clipboard.sh [WINDOW_PROGRAM CONVERTER]
#     (default: build/bin/mosaiku build/bin/mosaiku-convert)
# Exits 77 (a skipped test) when a tool it needs is missing: the test group of
# scripts/install-deps.sh installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

window_program="${1:-build/bin/mosaiku}"
converter="${2:-build/bin/mosaiku-convert}"
for tool in Xvfb openbox xdotool xclip cjpeg pngtopnm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-clipboard.sh: $tool is missing (scripts/install-deps.sh test installs it)" >&2
    exit 77
  fi
done

# The real desktop's window, whatever platform the calling tests chose.
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
source scripts/virtual-desktop.sh

# A drawing with flat areas beside a gradient: equal neighbours merge, the
# gradient's do not (at tolerance 0).
photo="$work/clipcheck.jpg"
python3 - "$work/clipcheck.ppm" <<'EOF'
import sys
width, height = 120, 80
pixels = bytearray()
for y in range(height):
    for x in range(width):
        if x < 40:
            pixels += bytes((200, 40, 40))
        else:
            pixels += bytes(((x * 2) % 256, (y * 3) % 256, 128))
with open(sys.argv[1], "wb") as out:
    out.write(b"P6 %d %d 255\n" % (width, height) + pixels)
EOF
cjpeg -quality 95 "$work/clipcheck.ppm" >"$photo"

start_virtual_desktop 1280x800
"$window_program" "$photo" >"$work/mosaiku.log" 2>&1 &
pids+=($!)

answer_donation_prompt
window="$(wait_for_window 'clipcheck')"
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5

# Waits until the clipboard offers both, then checks them against the converter.
check_clipboard() {
  local what="$1"
  shift
  local targets=""
  for _ in $(seq 50); do
    targets="$(xclip -selection clipboard -t TARGETS -o 2>/dev/null || true)"
    if grep -qx 'text/html' <<<"$targets" && grep -qx 'image/png' <<<"$targets" &&
      [ "$(xclip -selection clipboard -t text/html -o | head -c 6)" = "<table" ] &&
      ! cmp -s <(xclip -selection clipboard -t text/html -o) "$work/previous.html"; then
      break
    fi
    sleep 0.2
  done
  echo "$what: the clipboard offers $(tr '\n' ' ' <<<"$targets")"
  xclip -selection clipboard -t text/html -o >"$work/copied.html"
  xclip -selection clipboard -t image/png -o >"$work/copied.png"
  cp "$work/copied.html" "$work/previous.html"
  "$converter" --quiet --mail "$@" "$photo" -o "$work/mail.html" --preview "$work/preview.png"
  python3 - "$work/mail.html" "$work/copied.html" <<'EOF'
import sys
page = open(sys.argv[1], "rb").read()
copied = open(sys.argv[2], "rb").read()
head = b"<html><header><title>Quenby</title></header><body>\r\n"
end = b"</body></html>\r\n"
assert page.startswith(head) and page.endswith(end), "the mail page's frame changed"
table = page[len(head):-len(end)]
if copied != table:
    sys.exit("the HTML on the clipboard (%d bytes) is not the mail page's table (%d bytes)"
             % (len(copied), len(table)))
print("  text/html: the mail page's table, %d bytes, %d cells" % (len(copied), copied.count(b"<td ")))
EOF
  if ! cmp -s <(pngtopnm "$work/copied.png") <(pngtopnm "$work/preview.png"); then
    echo "  image/png differs from the converter's --preview" >&2
    return 1
  fi
  echo "  image/png: the converter's --preview, pixel for pixel ($(pngtopnm "$work/copied.png" | head -c 20 | sed -n 2p))"
}

touch "$work/previous.html"
xdotool key ctrl+c
check_clipboard "cell size 1"

# The cell-size bar from the keyboard after a click on its thumb: 1 -> 3.
xdotool mousemove --window "$window" 8 131 click 1
xdotool key --repeat 2 --delay 50 Right
sleep 0.3
xdotool key ctrl+c
check_clipboard "cell size 3" --cell-size 3

# The light page at tolerance 5, chosen in the preview (a double-click on the
# picture opens it); Ctrl+C there copies the page the preview shows.
xdotool mousemove --window "$window" 370 140 click --repeat 2 --delay 80 1
preview="$(wait_for_window '页面预览')"
xdotool windowactivate --sync "$preview" 2>/dev/null || true
sleep 0.5
xdotool mousemove --window "$preview" 130 15 click 1
sleep 0.3
xdotool mousemove --window "$preview" 229 15 click 1
xdotool key ctrl+a
xdotool type --delay 50 5
xdotool key Return
# Ctrl+C from the page itself: the spin box would copy its own text.
xdotool mousemove --window "$preview" 300 300 click 1
sleep 0.5
xdotool key ctrl+c
check_clipboard "light page, cell size 3, tolerance 5" --cell-size 3 --tolerance 5
echo "check-clipboard.sh: the clipboard held the page for every setting"
