#!/usr/bin/env bash
# Builds the Debian package as Debian would ship it and checks it:
# - lintian (-EI --pedantic) finds no error and no warning (its other tags are shown);
# - the AppStream metadata and the desktop entry in the package validate;
# - the committed icons are the renderings of packaging/mosaiku.svg;
# - on a clean Debian 12 root made by debootstrap the package installs, its
#   manual pages open, mosaiku-convert converts a photo (JPEG and HEIC) and the window's
#   libraries all resolve.
#   scripts/check-deb.sh [ROOT]      (default /var/tmp/mosaiku-deb12-root; made when missing)
# Needs root (debootstrap and chroot). The package is built in build-deb/
# (the programs only: no tests, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-/var/tmp/mosaiku-deb12-root}"

scripts/install-deps.sh build package

scripts/build.sh build-deb -DMOSAIKU_BUILD_UI=ON -DMOSAIKU_BUILD_TESTS=OFF -DMOSAIKU_BUILD_BENCH=OFF
rm -f build-deb/mosaiku_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
package=$(ls build-deb/mosaiku_*_amd64.deb)

echo "== lintian $package"
status=0
findings="$(lintian -EI --pedantic --fail-on error,warning "$package" 2>&1)" || status=$?
grep -v "^running with root privileges" <<<"$findings" || true
if [ "$status" -ne 0 ]; then
  echo "check-deb.sh: lintian found errors or warnings" >&2
  exit 1
fi
echo "lintian: no error and no warning"

echo "== the package's metadata"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked/usr/share/applications/mosaiku.desktop"
echo "desktop-file-validate: no complaint"
scripts/make-icons.sh --check

echo "== installed on a clean Debian 12"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  # No mirror given: debootstrap's own default serves.
  debootstrap --variant=minbase bookworm "$root"
fi
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"; rm -rf "$unpacked"' EXIT
cp "$package" "$root/tmp/mosaiku.deb"
cp tests/data/testorig.jpg "$root/tmp/photo.jpg"
# libheif is opened only when a HEIF file comes, so one is converted too.
heif-enc -q 90 -o "$root/tmp/photo.heic" tests/data/testorig.jpg >/dev/null

chroot "$root" /bin/bash -euo pipefail -c '
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/mosaiku.deb man-db >/dev/null
  echo "installed: $(command -v mosaiku) $(command -v mosaiku-convert)"
  for page in mosaiku mosaiku-convert; do
    MANPAGER=cat MANWIDTH=80 man "$page" | head -n 4
  done
  cd /tmp && mosaiku-convert -c 4 photo.jpg && head -c 120 Photo.html && echo
  echo "cells: $(grep -c "<td " Photo.html)"
  mosaiku-convert -c 4 -o heic.html photo.heic && echo "HEIC cells: $(grep -c "<td " heic.html)"
  rm -f Photo.html heic.html photo.heic
  if ldd /usr/bin/mosaiku | grep "not found"; then exit 1; fi
  echo "the window'"'"'s libraries all resolve"
  ls /usr/libexec/mosaiku/mosaiku-heif-decoder /usr/share/applications/mosaiku.desktop /usr/share/icons/hicolor/*/apps/mosaiku.* \
     /usr/share/metainfo/*.metainfo.xml /usr/share/doc/mosaiku/copyright
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq mosaiku >/dev/null
'
echo "check-deb.sh: the package is clean"
