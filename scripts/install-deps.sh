#!/usr/bin/env bash
# Installs the Debian packages that Mosaiku needs and that are missing.
#   scripts/install-deps.sh build   what the build needs (compiler, CMake, libjpeg, libpng, libwebp, libheif, giflib, LittleCMS, Qt, test and bench libraries)
#   scripts/install-deps.sh run     the build, plus a font for the window's Chinese captions, the desktop
#                                   opener and Qt's own translations (standard buttons, file dialog)
#   scripts/install-deps.sh test    the build, plus the tools the tests compare against, bindfs (a FUSE
#                                   folder without O_TMPFILE for the interrupted-batch test) and a virtual
#                                   X display with xdotool and xclip (the window's copy, read back)
#   scripts/install-deps.sh fuzz    the build, plus Clang and its fuzzer runtime
#   scripts/install-deps.sh docs    the run, plus a virtual X display and tools for the screenshots, and
#                                   gnuplot for bench/browser-times.sh's plot
#   scripts/install-deps.sh peers   other programs that draw a photo as HTML, for bench/compare.sh
#   scripts/install-deps.sh windows the cross-build for Windows (MinGW-w64, nasm, meson) and wine to run its tests,
#                                   dpkg-dev to unpack Debian's source packages, zip for the folder to ship and
#                                   NSIS for its installer
#   scripts/install-deps.sh web     the WebAssembly build (scripts/build-web.sh): Emscripten, binaryen, node to run
#                                   its programs and tests, meson and ninja for dav1d, dpkg-dev and patch for the
#                                   patched source packages
#   scripts/install-deps.sh mail    scripts/check-mail.sh: Thunderbird, a local mail server (python3-aiosmtpd),
#                                   a virtual X display with xdotool and xclip, Chromium and cjpeg
#   scripts/install-deps.sh package the Debian package's checks (scripts/check-deb.sh, with heif-enc) and the icons'
#                                   renderer (scripts/make-icons.sh)
set -euo pipefail

build_packages=(g++ make cmake pkgconf ccache libjpeg62-turbo-dev libpng-dev libwebp-dev libheif-dev libgif-dev liblcms2-dev
  qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev)
run_packages=(fonts-wqy-microhei xdg-utils qt6-translations-l10n)
test_packages=(libjpeg-turbo-progs netpbm webp libheif-examples imagemagick python3 chromium firefox-esr bindfs fuse3
  qt6-translations-l10n xvfb openbox xdotool xclip)
fuzz_packages=(clang-14 libclang-rt-14-dev libjpeg-turbo-progs netpbm webp pngcrush libheif-examples imagemagick
  liblcms2-utils)
docs_packages=(fonts-wqy-microhei qt6-translations-l10n xvfb xdotool imagemagick openbox chromium firefox-esr
  mate-backgrounds fonts-dejavu-core gnuplot-nox)
peers_packages=(jp2a caca-utils)
package_packages=(dpkg-dev debootstrap lintian appstream desktop-file-utils man-db librsvg2-bin
  libheif-examples)
web_packages=(emscripten binaryen nodejs meson ninja-build dpkg-dev patch)
mail_packages=(thunderbird python3-aiosmtpd xvfb openbox xdotool xclip chromium libjpeg-turbo-progs python3)
windows_packages=(mingw-w64 nasm meson ninja-build wine wine64 fonts-wine dpkg-dev zip nsis xvfb openbox
  fonts-wqy-microhei python3)

wanted=("${build_packages[@]}")
for group in "$@"; do
  case "$group" in
    build) ;;
    run) wanted+=("${run_packages[@]}") ;;
    test) wanted+=("${test_packages[@]}") ;;
    fuzz) wanted+=("${fuzz_packages[@]}") ;;
    docs) wanted+=("${docs_packages[@]}") ;;
    peers) wanted+=("${peers_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    mail) wanted+=("${mail_packages[@]}") ;;
    windows) wanted+=("${windows_packages[@]}") ;;
    web) wanted+=("${web_packages[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (build, run, test, fuzz, docs, peers, package, mail, windows or web)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  # A minimal system may have no sudo: the user installs as root instead.
  if ! command -v sudo >/dev/null; then
    {
      echo "install-deps.sh: these packages are missing: ${missing[*]}"
      echo "install-deps.sh: sudo is not installed; run as root:"
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
