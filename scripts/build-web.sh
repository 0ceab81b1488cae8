#!/usr/bin/env bash
# Builds Mosaiku's core, loaders, converter and web page for WebAssembly into
# build-web/ (run under node: scripts/test-web.sh), and leaves the page in
# dist/mosaiku-web/.
#   scripts/build-web.sh [extra CMake options for Mosaiku's own build...]
#
# The C libraries are built with Debian's Emscripten from Debian's source
# packages of the very versions the Linux build links (read from the installed
# -dev packages), with their Debian patches and the patches in
# packaging/web/patches/ (pages identical to the Linux ones need them), each
# into a folder under the user's cache folder named by its version and recipe,
# by the same steps as scripts/build-windows.sh (scripts/debian-source-libraries.sh):
# a later run, a fresh clone or CI reuse it while they match, and a changed
# recipe rebuilds that library alone (and those built on it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh build web

# Source package, the -dev package whose installed version it must match, the
# libraries built before it that its build reads (comma-separated) and the
# patches of packaging/web/patches/ applied to it (comma-separated).
libraries=(
  libjpeg-turbo:libjpeg62-turbo-dev::libjpeg-turbo-float-idct-in-sse2-order
  zlib:zlib1g-dev
  libpng1.6:libpng-dev:zlib
  libwebp:libwebp-dev
  lcms2:liblcms2-dev
  libde265:libde265-dev
  dav1d:libdav1d-dev::dav1d-no-threads
  libheif:libheif-dev:libde265,dav1d:libheif-keep-deblocking-and-sao,libheif-no-javascript-bindings
  giflib:libgif-dev
  googletest:libgtest-dev
)
# Raised when a change outside the build functions below (the compilers' flags
# in the toolchain file, say) must rebuild every library.
recipe=1

cache=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/web-wasm32
work=$cache/work
mkdir -p "$work"
toolchain=$root/cmake/WebToolchain.cmake
patches=$root/packaging/web/patches
jobs=$(nproc)
# Debian's emcc finds its JavaScript modules (acorn) here; node's own fetch
# breaks the loader Emscripten writes, which configure steps run.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
flags="-O2 -fexceptions"

say() { echo "build-web: $*"; }
source scripts/debian-source-libraries.sh

# Each build_NAME below builds a library from its source folder ($1, a copy
# with the library's patches applied) and installs it into $destination, the
# library's own folder; what it reads of the libraries built before it is in
# $prefix.
cmake_library() {
  local source=$1
  shift
  rm -rf "$work/build"
  cmake -S "$source" -B "$work/build" -G Ninja -Wno-dev --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOSAIKU_WEB_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$destination" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build"
  rm -rf "$work/build"
}

# Compiles the named C files of a source folder straight into a static
# library (for the libraries whose own build knows no cross-compiler).
compiled_library() {
  local source=$1 library=$2
  shift 2
  rm -rf "$work/build" && mkdir -p "$work/build"
  local file
  for file in "$@"; do
    emcc $flags -c "$source/$file.c" -I"$source" -o "$work/build/$file.o" &
  done
  wait
  emar rcs "$work/build/$library" "$work/build"/*.o
  install -D -m 644 "$work/build/$library" "$destination/lib/$library"
  rm -rf "$work/build"
}

build_libjpeg_turbo() {
  # No SIMD in WebAssembly: the C float IDCT, patched to round as SSE2 does.
  cmake_library "$1" -DCMAKE_INSTALL_LIBDIR="$destination/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
}

build_zlib() {
  # Debian's zlib source holds the plain zconf.h under its template's name.
  cp "$1/zconf.h.in" "$1/zconf.h"
  compiled_library "$1" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
    inffast inflate inftrees trees uncompr zutil
  install -D -m 644 -t "$destination/include" "$1/zlib.h" "$1/zconf.h"
}

build_libpng1_6() {
  cmake_library "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_libwebp() {
  local tools=()
  for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS; do
    tools+=(-DWEBP_BUILD_$tool=OFF)
  done
  cmake_library "$1" "${tools[@]}" -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_ENABLE_SIMD=OFF
}

build_lcms2() {
  # LittleCMS builds with autotools; its configure knows wasm32 by that name only.
  rm -rf "$work/build" && cp -r "$1" "$work/build"
  (cd "$work/build" &&
    emconfigure ./configure --host=wasm32 --prefix="$destination" CFLAGS="$flags" \
      --disable-shared --enable-static --without-jpeg --without-tiff --without-zlib &&
    emmake make -j"$jobs" -C src install && make -C include install &&
    install -D -m 644 lcms2.pc "$destination/lib/pkgconfig/lcms2.pc")
  rm -rf "$work/build"
}

build_libde265() {
  cmake_library "$1" -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF -DDISABLE_SSE=ON
}

build_dav1d() {
  # Without its log, which writes to the standard error where a 32-bit size_t
  # holds its default frame size limit to 8192 x 8192 pixels.
  rm -rf "$work/build"
  cat >"$work/meson-cross.txt" <<CROSS
[binaries]
c = 'emcc'
ar = 'emar'

[built-in options]
c_args = ['-fexceptions']

[host_machine]
system = 'emscripten'
cpu_family = 'wasm32'
cpu = 'wasm32'
endian = 'little'
CROSS
  meson setup "$work/build" "$1" --cross-file "$work/meson-cross.txt" --prefix "$destination" --libdir lib \
    --buildtype release --default-library static -Denable_asm=false -Dlogging=false \
    -Denable_tools=false -Denable_tests=false -Denable_examples=false
  meson compile -C "$work/build" -j "$jobs"
  meson install -C "$work/build"
  rm -rf "$work/build"
}

build_libheif() {
  cmake_library "$1" -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF -DWITH_FUZZERS=OFF \
    -DWITH_GDK_PIXBUF=OFF -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
    -DWITH_RAV1E=OFF -DWITH_SvtEnc=OFF -DWITH_LIBSHARPYUV=OFF \
    -DWITH_LIBDE265=ON -DLIBDE265_INCLUDE_DIR="$prefix/include" -DLIBDE265_LIBRARY="$prefix/lib/libde265.a" \
    -DWITH_DAV1D=ON -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a"
}

build_giflib() {
  compiled_library "$1" libgif.a dgif_lib egif_lib gifalloc gif_err gif_hash openbsd-reallocarray
  install -D -m 644 "$1/gif_lib.h" "$destination/include/gif_lib.h"
}

build_googletest() {
  cmake_library "$1" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
}

# The libraries are built once per key (scripts/debian-source-libraries.sh):
# these settings are part of every key.
build_settings=("$(emcc --version | head -1)" "$flags" "$recipe" "$(cat "$toolchain")")
library_keys
export MOSAIKU_WEB_PREFIX=$prefix

# The build takes a copy of the unpacked source with the library's own
# patches applied, so that the cached source stays Debian's.
ready_source() {
  local name=$1 patch
  rm -rf "$work/source" && cp -r "$source" "$work/source"
  for patch in ${library_patches[$name]}; do
    patch -d "$work/source" -p1 --quiet --forward <"$patches/$patch.patch"
  done
  source=$work/source
}

build_libraries

# Mosaiku: core, loading, the converter and their tests, in build-web/.
build_dir=build-web
if [ -f "$build_dir/CMakeCache.txt" ] &&
  ! grep -qxF "MOSAIKU_WEB_PREFIX:PATH=$prefix" "$build_dir/CMakeCache.txt"; then
  rm "$build_dir/CMakeCache.txt"
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOSAIKU_WEB_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DMOSAIKU_BUILD_UI=OFF -DMOSAIKU_BUILD_BENCH=OFF "${launcher[@]}" "$@" \
  >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; exit 1; }
rm -f "$build_dir.configure.log"
cmake --build "$build_dir" --parallel "$jobs"
say "built $build_dir/bin/mosaiku-convert.js"

# The page, in dist/mosaiku-web/: what the build left in its folder (the
# page's files, its module and the worker's), a folder that works opened from
# disk and from any static server.
dist=dist/mosaiku-web
rm -rf "$dist" && mkdir -p "$dist"
cp -r "$build_dir/mosaiku-web/." "$dist/"
say "the page is in $dist/"
