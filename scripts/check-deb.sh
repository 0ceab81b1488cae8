#!/usr/bin/env bash
# Builds the Debian package and installs it on a clean Debian 12 root made by
# debootstrap, then converts a photo there with the installed mosaiku-convert
# and checks that the window's libraries all resolve.
#   scripts/check-deb.sh [ROOT]      (default /var/tmp/mosaiku-deb12-root; made when missing)
# Needs root (debootstrap and chroot).
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-/var/tmp/mosaiku-deb12-root}"

scripts/install-deps.sh build
missing=()
dpkg-query -W -f='${Status}' debootstrap 2>/dev/null | grep -q "install ok installed" || missing+=(debootstrap)
dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed" || missing+=(dpkg-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

scripts/build.sh build
(cd build && cpack -G DEB >/dev/null)
package=$(ls build/mosaiku_*_amd64.deb)

if [ ! -x "$root/usr/bin/apt-get" ]; then
  # No mirror given: debootstrap's own default serves.
  debootstrap --variant=minbase bookworm "$root"
fi
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT
cp "$package" "$root/tmp/mosaiku.deb"
cp tests/data/testorig.jpg "$root/tmp/photo.jpg"

chroot "$root" /bin/bash -euo pipefail -c '
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/mosaiku.deb >/dev/null
  echo "installed: $(command -v mosaiku) $(command -v mosaiku-convert)"
  cd /tmp && mosaiku-convert -c 4 photo.jpg && head -c 120 Photo.html && echo
  echo "cells: $(grep -c "<td " Photo.html)"
  if ldd /usr/bin/mosaiku | grep "not found"; then exit 1; fi
  echo "the window'"'"'s libraries all resolve"
  ls /usr/share/applications/mosaiku.desktop /usr/share/icons/hicolor/scalable/apps/mosaiku.svg
'
