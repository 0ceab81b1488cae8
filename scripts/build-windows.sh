#!/usr/bin/env bash
# Builds Mosaiku's converter for 64-bit Windows and leaves dist/mosaiku-windows-x64.zip
# and its installer, dist/mosaiku-setup-x64.exe.
#   scripts/build-windows.sh [extra CMake options for Mosaiku's own build...]
#
# The C libraries are built from Debian's source packages of the very versions
# the Linux build links (read from the installed -dev packages), with their
# Debian patches, each into a folder under the user's cache folder named by its
# version and recipe: a later run, a fresh clone or CI reuse it while they
# match, and a changed recipe rebuilds that library alone (and those built on
# it). Mosaiku itself is built in build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh build windows

# Source package, the -dev package whose installed version it must match, and
# the libraries built before it that its build reads (comma-separated).
libraries=(
  libjpeg-turbo:libjpeg62-turbo-dev
  zlib:zlib1g-dev
  libpng1.6:libpng-dev:zlib
  libwebp:libwebp-dev
  lcms2:liblcms2-dev
  libde265:libde265-dev
  dav1d:libdav1d-dev
  libheif:libheif-dev:libde265,dav1d
  giflib:libgif-dev
  googletest:libgtest-dev
)
# Raised when a change outside the build functions below (the compilers' flags
# in the toolchain file, say) must rebuild every library.
recipe=2

cache=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/windows-x64
work=$cache/work
mkdir -p "$work"
toolchain=$root/cmake/WindowsToolchain.cmake
jobs=$(nproc)

say() { echo "build-windows: $*"; }
source scripts/debian-source-libraries.sh

# Each build_NAME below builds a library from its source folder ($1) and
# installs it into $destination, the library's own folder; what it reads of
# the libraries built before it is in $prefix.
cmake_library() {
  local source=$1
  shift
  rm -rf "$work/build"
  cmake -S "$source" -B "$work/build" -G Ninja -Wno-dev --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOSAIKU_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$destination" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build"
  rm -rf "$work/build"
}

build_libjpeg_turbo() {
  # Its own install folders take a relative library folder as relative to the build.
  cmake_library "$1" -DCMAKE_INSTALL_LIBDIR="$destination/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

build_zlib() {
  # Only the static library: Debian's source has no resource file for the DLL.
  # zlib's CMake names it zlibstatic on Windows; it is installed under the name
  # every find looks for.
  rm -rf "$work/build"
  cmake -S "$1" -B "$work/build" -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMOSAIKU_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$destination" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$work/build" --parallel "$jobs" --target zlibstatic
  install -D -m 644 "$work/build/libzlibstatic.a" "$destination/lib/libz.a"
  install -D -m 644 -t "$destination/include" "$1/zlib.h" "$work/build/zconf.h"
  install -D -m 644 -t "$destination/lib/pkgconfig" "$work/build/zlib.pc"
  rm -rf "$work/build"
}

build_libpng1_6() {
  cmake_library "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_libwebp() {
  local tools=()
  for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS; do
    tools+=(-DWEBP_BUILD_$tool=OFF)
  done
  cmake_library "$1" "${tools[@]}" -DWEBP_BUILD_LIBWEBPMUX=ON
}

build_lcms2() {
  # LittleCMS builds with autotools, with the compiler the toolchain file names.
  rm -rf "$work/build" && cp -r "$1" "$work/build"
  (cd "$work/build" &&
    ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$destination" \
      --disable-shared --enable-static --without-jpeg --without-tiff --without-zlib &&
    make -j"$jobs" -C src install && make -C include install &&
    install -D -m 644 lcms2.pc "$destination/lib/pkgconfig/lcms2.pc")
  rm -rf "$work/build"
}

# libde265 and libheif are LGPL: they are DLLs beside the programs, so that a
# user can put builds of their own in their place. Each DLL carries its own
# copy of the GCC and MinGW runtimes (-static), so nothing else comes with them,
# and exports none of the runtimes' functions (which would clash in the next link).
build_libde265() {
  cmake_library "$1" -DBUILD_SHARED_LIBS=ON -DCMAKE_SHARED_LINKER_FLAGS="-static -Wl,--exclude-libs,ALL" \
    -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

build_dav1d() {
  rm -rf "$work/build"
  cat >"$work/meson-cross.txt" <<CROSS
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
ar = 'x86_64-w64-mingw32-gcc-ar-posix'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
nasm = 'nasm'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
  meson setup "$work/build" "$1" --cross-file "$work/meson-cross.txt" --prefix "$destination" --libdir lib \
    --buildtype release --default-library static -Denable_tools=false -Denable_tests=false \
    -Denable_examples=false
  meson compile -C "$work/build" -j "$jobs"
  meson install -C "$work/build"
  rm -rf "$work/build"
}

build_libheif() {
  # Plugin loading is off (its Windows code fails its own -Werror, and the
  # decoders are linked in): libde265 through its DLL, dav1d (BSD) inside
  # libheif's own.
  cmake_library "$1" -DBUILD_SHARED_LIBS=ON -DCMAKE_SHARED_LINKER_FLAGS="-static -Wl,--exclude-libs,ALL" \
    -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF -DWITH_FUZZERS=OFF \
    -DWITH_GDK_PIXBUF=OFF -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
    -DWITH_RAV1E=OFF -DWITH_SvtEnc=OFF -DWITH_LIBSHARPYUV=OFF \
    -DWITH_LIBDE265=ON -DLIBDE265_INCLUDE_DIR="$prefix/include" -DLIBDE265_LIBRARY="$prefix/lib/libde265.dll.a" \
    -DWITH_DAV1D=ON -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a"
}

build_giflib() {
  # giflib builds with a plain Makefile for Unix: the decoder and encoder
  # sources are compiled straight into a static library instead.
  rm -rf "$work/build" && mkdir -p "$work/build"
  local file
  for file in dgif_lib egif_lib gifalloc gif_err gif_hash openbsd-reallocarray; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$1/$file.c" -I"$1" -o "$work/build/$file.o"
  done
  x86_64-w64-mingw32-gcc-ar-posix rcs "$work/build/libgif.a" "$work/build"/*.o
  install -D -m 644 "$work/build/libgif.a" "$destination/lib/libgif.a"
  install -D -m 644 "$1/gif_lib.h" "$destination/include/gif_lib.h"
  rm -rf "$work/build"
}

build_googletest() {
  cmake_library "$1" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
}

# The libraries are built once per key (scripts/debian-source-libraries.sh):
# these settings are part of every key.
build_settings=("$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" "$recipe")
library_keys
export MOSAIKU_WINDOWS_PREFIX=$prefix

build_libraries

# Mosaiku: the converter, the windows' rules and the tests of core, the rules, loading
# and the converter.
build_dir=build-windows
# A build folder configured against another prefix holds that prefix's
# libraries in its cache (a static libheif, say): it is configured afresh, and
# keeps its objects.
if [ -f "$build_dir/CMakeCache.txt" ] &&
  ! grep -qxF "MOSAIKU_WINDOWS_PREFIX:PATH=$prefix" "$build_dir/CMakeCache.txt"; then
  rm "$build_dir/CMakeCache.txt"
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOSAIKU_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_WIN32_WINDOW=ON -DMOSAIKU_BUILD_BENCH=OFF "${launcher[@]}" "$@" \
  >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; exit 1; }
rm -f "$build_dir.configure.log"
cmake --build "$build_dir" --parallel "$jobs"

# The wine prefix the tests run in, made once (without the .NET and browser
# engines wine offers to fetch).
if [ ! -f "$build_dir/wineprefix/system.reg" ]; then
  say "making the tests' wine prefix"
  WINEPREFIX=$PWD/$build_dir/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot -i >/dev/null 2>&1
  WINEPREFIX=$PWD/$build_dir/wineprefix wineserver -w
fi

# The folder to ship: the programs, linked statically but for the DLLs of the
# LGPL libraries beside them, the README as text and the licences of
# everything in it. Each program and DLL may import Windows' own DLLs and those
# two, nothing else.
shipped_dlls=(libheif.dll libde265.dll)
converter=$build_dir/bin/mosaiku-convert.exe
# Every HEIF file is decoded by this program, which both programs start beside them.
heif_decoder=$build_dir/bin/mosaiku-heif-decoder.exe
binaries=("$converter" "$heif_decoder" "${shipped_dlls[@]/#/$build_dir/bin/}")
[ -f "$build_dir/bin/mosaiku.exe" ] && binaries+=("$build_dir/bin/mosaiku.exe")
for binary in "${binaries[@]}"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|advapi32|user32|gdi32|comctl32|comdlg32|shell32|ole32|ws2_32|bcrypt|psapi|api-ms-win-.*)\.dll$' |
    grep -vixFf <(printf '%s\n' "${shipped_dlls[@]}") || true)
  if [ -n "$foreign" ]; then
    say "$(basename "$binary") needs DLLs that are neither the system's nor shipped: $foreign"
    exit 1
  fi
done
stage=$build_dir/zip/mosaiku
rm -rf "$build_dir/zip" && mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/mosaiku-convert.exe" "$converter"
x86_64-w64-mingw32-strip -o "$stage/mosaiku-heif-decoder.exe" "$heif_decoder"
x86_64-w64-mingw32-strip -o "$stage/mosaiku.exe" "$build_dir/bin/mosaiku.exe" && cp "$build_dir/bin/about.html" "$stage/"
sed 's/$/\r/' README.md >"$stage/README.txt"
# The pages the README links to, under the same names so that its links hold.
mkdir -p "$stage/docs"
for page in docs/*.md; do
  sed 's/$/\r/' "$page" >"$stage/docs/${page#docs/}"
done
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  [ "$name" = googletest ] && continue
  sed 's/$/\r/' "$prefix/stamps/$name.copyright" >"$stage/licences/$name.txt"
done
sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licences/gcc-runtime.txt"
sed 's/$/\r/' /usr/share/doc/mingw-w64-common/copyright >"$stage/licences/mingw-w64-runtime.txt"
for dll in "${shipped_dlls[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$dll" "$build_dir/bin/$dll"
done
# What the LGPL asks of a program shipped with libraries under it: their
# licence (the LGPL adds to the GPL, so both) and where their sources are.
sed 's/$/\r/' /usr/share/common-licenses/LGPL-3 >"$stage/licences/LGPL-3.txt"
sed 's/$/\r/' /usr/share/common-licenses/GPL-3 >"$stage/licences/GPL-3.txt"
{
  echo "libheif.dll and libde265.dll are libheif and libde265, under the GNU Lesser General Public"
  echo "License, version 3 or later (LGPL-3.txt, which adds to GPL-3.txt; their copyright files are"
  echo "libheif.txt and libde265.txt). You may replace them with builds of your own that keep their"
  echo "interface: mosaiku-heif-decoder.exe, the program that decodes every HEIF file for the other"
  echo "two, loads them from its own folder. dav1d is linked into libheif.dll, every other library"
  echo "into the programs."
  echo
  echo "Every library here was built from Debian's source package of the version below, with Debian's"
  echo "patches, by scripts/build-windows.sh in Mosaiku's sources. On Debian, \"apt-get source NAME=VERSION\""
  echo "fetches a source package."
  echo
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    [ "$name" = googletest ] && continue
    printf '  %-15s %s\n' "$name" "$(cat "$prefix/stamps/$name")"
  done
} | sed 's/$/\r/' >"$stage/licences/SOURCES.txt"
mkdir -p dist
rm -f dist/mosaiku-windows-x64.zip
(cd "$build_dir/zip" && zip -qr -X "$root/dist/mosaiku-windows-x64.zip" mosaiku)
say "built dist/mosaiku-windows-x64.zip"

# The installer: the same folder into Program Files (packaging/windows/).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
packaging/windows/make-installer.sh "$stage" "$version" dist/mosaiku-setup-x64.exe
say "built dist/mosaiku-setup-x64.exe"
