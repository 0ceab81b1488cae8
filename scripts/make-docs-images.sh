#!/usr/bin/env bash
# Makes the pictures of pages in docs/:
#   photo-and-page.png         a photo beside its page as headless Chromium draws it
#                              (LadyBird.jpg from Debian's mate-backgrounds)
#   wide-page-narrow-window.png  a photo wider than the browser window, its page in
#                              headless Chromium and Firefox (Elephants_5640x3172.jpg)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build docs
[ -x build/bin/mosaiku-convert ] || scripts/build.sh build

photo=/usr/share/backgrounds/mate/nature/LadyBird.jpg
wide_photo=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
cell=6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Headless screenshots of a page: chromium|firefox PAGE PNG WIDTH HEIGHT.
screenshot() {
  local profile="$work/profile-$1-$(basename "$3" .png)"
  mkdir -p "$profile"
  case "$1" in
    chromium)
      chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
        --disable-component-update --no-first-run --disable-sync --user-data-dir="$profile" \
        --hide-scrollbars --force-device-scale-factor=1 --window-size="$4,$5" \
        --screenshot="$3" "file://$2" >/dev/null 2>&1 ;;
    firefox)
      # Firefox waits forever for a profile folder that does not exist, and as root wants a HOME of its own.
      HOME="$profile" MOZ_CRASHREPORTER_DISABLE=1 firefox-esr --headless --no-remote \
        --profile "$profile" --screenshot "$3" --window-size="$4,$5" "file://$2" >/dev/null 2>&1 ;;
  esac
}

convert "$photo" -resize 480x300^ -gravity center -extent 480x300 -quality 92 "$work/photo.jpg"
build/bin/mosaiku-convert -q -c "$cell" -o "$work/Photo.html" "$work/photo.jpg"
screenshot chromium "$work/Photo.html" "$work/page.png" 600 420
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

# A photo of 1600 x 600 at cell size 4 is a table 1600 pixels wide; the windows
# are 560 wide. Each engine draws every cell 4 pixels square and the page
# scrolls sideways; the frame on the photo marks what the windows show.
wide_cell=4
window_width=560
window_height=380
convert "$wide_photo" -resize 1600x -gravity center -extent 1600x600 -quality 92 "$work/wide.jpg"
build/bin/mosaiku-convert -q -c "$wide_cell" -o "$work/Wide.html" "$work/wide.jpg"
screenshot chromium "$work/Wide.html" "$work/wide-chromium.png" "$window_width" "$window_height"
screenshot firefox "$work/Wide.html" "$work/wide-firefox.png" "$window_width" "$window_height"

# The windows show the photo from its corner, 8 pixels in (the body's margin).
shown_width=$((window_width - 8))
shown_height=$((window_height - 8))
convert "$work/wide.jpg" -fill none -stroke '#ff3030' -strokewidth 6 \
  -draw "rectangle 3,3 $((shown_width - 3)),$((shown_height - 3))" -resize 800x +repage \
  -stroke none -background white -gravity north -splice 0x30 -font DejaVu-Sans -pointsize 15 -fill '#333333' \
  -annotate +0+7 "the photo, 1600 x 600 (reduced); the frame marks what the windows below show" \
  "$work/wide-top.png"
window_panel() {
  convert "$1" -bordercolor '#888888' -border 1 -background white -gravity center \
    -extent 570x$((window_height + 2)) -gravity north -splice 0x30 -font DejaVu-Sans -pointsize 15 \
    -fill '#333333' -annotate +0+7 "$2" "$3"
}
window_panel "$work/wide-chromium.png" \
  "Photo.html in Chromium, window $window_width wide, cell size $wide_cell" "$work/wide-left.png"
window_panel "$work/wide-firefox.png" \
  "Photo.html in Firefox, window $window_width wide, cell size $wide_cell" "$work/wide-right.png"
convert "$work/wide-left.png" "$work/wide-right.png" +append "$work/wide-bottom.png"
convert "$work/wide-top.png" "$work/wide-bottom.png" -background white -gravity center -append \
  +repage -strip -define png:compression-level=9 docs/wide-page-narrow-window.png
echo "wrote docs/wide-page-narrow-window.png"
