#!/usr/bin/env bash
# Screenshots of the web page with a photo loaded and its preview open, in
# headless Chromium and Firefox, at a desktop's size (1280 x 800) and a
# phone's (390 x 844): web-page-ENGINE-desktop.png and -phone.png in FOLDER.
#   tests/web/browser/screenshots.sh FOLDER [DIST_FOLDER [PHOTO]]
#     (default: dist/mosaiku-web and mate-backgrounds' LadyBird.jpg)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
folder=$(realpath "$1")
dist=$(realpath "${2:-$root/dist/mosaiku-web}")
photo=$(realpath "${3:-/usr/share/backgrounds/mate/nature/LadyBird.jpg}")
source "$here/puppeteer.sh"
mkdir -p "$folder"
MOSAIKU_PUPPETEER=$puppeteer node "$here/screenshots.mjs" "$folder" "$dist" "$photo"
