#!/usr/bin/env bash
# Makes docs/photo-and-page.png: a photo beside its page as headless Chromium
# draws it. The photo is LadyBird.jpg from Debian's mate-backgrounds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build docs
[ -x build/bin/mosaiku-convert ] || scripts/build.sh build

photo=/usr/share/backgrounds/mate/nature/LadyBird.jpg
cell=6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert "$photo" -resize 480x300^ -gravity center -extent 480x300 -quality 92 "$work/photo.jpg"
build/bin/mosaiku-convert -q -c "$cell" -o "$work/Photo.html" "$work/photo.jpg"
chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --no-first-run --disable-sync --user-data-dir="$work/profile" \
  --hide-scrollbars --force-device-scale-factor=1 --window-size=600,420 \
  --screenshot="$work/page.png" "file://$work/Photo.html" >/dev/null 2>&1
# The table starts inside the body's 8-pixel margin.
convert "$work/page.png" -crop 480x300+8+8 +repage "$work/table.png"

mkdir -p docs
# Each panel gets its caption above it, then the two stand side by side.
panel() {
  convert "$1" -background white -gravity center -extent 500x300 -gravity north -splice 0x30 \
    -font DejaVu-Sans -pointsize 15 -fill '#333333' -annotate +0+7 "$2" "$3"
}
panel "$work/photo.jpg" "the photo" "$work/left.png"
panel "$work/table.png" "Photo.html in Chromium, cell size $cell" "$work/right.png"
convert "$work/left.png" "$work/right.png" +append docs/photo-and-page.png
echo "wrote docs/photo-and-page.png"
