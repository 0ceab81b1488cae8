#!/usr/bin/env bash
# Builds Mosaiku's converter for 64-bit Windows and leaves dist/mosaiku-windows-x64.zip.
#   scripts/build-windows.sh [extra CMake options for Mosaiku's own build...]
#
# The C libraries are built from Debian's source packages of the very versions
# the Linux build links (read from the installed -dev packages), with their
# Debian patches, into a prefix under the user's cache folder named by those
# versions: a later run, a fresh clone or CI reuse it while the versions match.
# Mosaiku itself is built in build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh build windows

# Source package, and the -dev package whose installed version it must match.
libraries=(
  libjpeg-turbo:libjpeg62-turbo-dev
  zlib:zlib1g-dev
  libpng1.6:libpng-dev
  libwebp:libwebp-dev
  lcms2:liblcms2-dev
  libde265:libde265-dev
  dav1d:libdav1d-dev
  libheif:libheif-dev
  googletest:libgtest-dev
)
# Raised when a library's recipe below changes, so that no older prefix is reused.
recipe=1

declare -A wanted_version
name_of_prefix="r${recipe}"
for entry in "${libraries[@]}"; do
  source_name=${entry%%:*}
  version=$(dpkg-query -W -f='${Version}' "${entry#*:}")
  wanted_version[$source_name]=$version
  name_of_prefix+="_${source_name}-${version#*:}"
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/mosaiku/windows-x64
prefix=$cache/$name_of_prefix
work=$cache/work
mkdir -p "$prefix/stamps" "$work"
export MOSAIKU_WINDOWS_PREFIX=$prefix
toolchain=$root/cmake/WindowsToolchain.cmake
jobs=$(nproc)

say() { echo "build-windows: $*"; }

# apt with a sources list and state folders of our own: deb-src stanzas made
# from the machine's own deb stanzas, so that nothing here names a host.
apt_dir=$cache/apt
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/deb-src.sources" -o Dir::Etc::sourceparts=-
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=$(id -un)")
apt_ready=
prepare_apt() {
  [ -n "$apt_ready" ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/deb-src.sources"
  else
    # One-line form: the list keeps the one-line syntax under a .list name.
    apt_options[1]="Dir::Etc::sourcelist=$apt_dir/deb-src.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/deb-src.list"
  fi
  say "reading the source package index"
  apt-get "${apt_options[@]}" update -qq
  apt_ready=1
}

# Unpacks a source package (Debian patches applied) into $source. Where the
# installed version's source cannot be had (the security archive lists its
# sources but serves none here), the newest version that can is taken and the
# difference said.
unpack_source() {
  local name=$1 version=$2 folder=$cache/sources/$1
  if [ "$(cat "$folder/version" 2>/dev/null)" != "$version" ] && [ ! -f "$folder/instead-of-$version" ]; then
    prepare_apt
    local candidates
    candidates=$( (echo "$version"
      apt-cache "${apt_options[@]}" showsrc --only-source "$name" | sed -n 's/^Version: //p' | sort -urV |
        { grep -vxF "$version" || true; }) )
    local take
    for take in $candidates; do
      rm -rf "$folder" && mkdir -p "$folder"
      if (cd "$folder" && apt-get "${apt_options[@]}" source -qq "$name=$take" >"$work/source.log" 2>&1); then
        echo "$take" >"$folder/version"
        [ "$take" != "$version" ] && touch "$folder/instead-of-$version"
        break
      fi
    done
    [ -f "$folder/version" ] || { cat "$work/source.log"; say "no source package of $name"; exit 1; }
  fi
  source=$(find "$folder" -mindepth 1 -maxdepth 1 -type d | head -1)
}

built() { [ -f "$prefix/stamps/$1" ]; }
mark_built() { echo "$2" >"$prefix/stamps/$1"; }

cmake_library() {
  local source=$1
  shift
  rm -rf "$work/build"
  cmake -S "$source" -B "$work/build" -G Ninja -Wno-dev --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOSAIKU_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build"
  rm -rf "$work/build"
}

build_libjpeg_turbo() {
  # Its own install folders take a relative library folder as relative to the build.
  cmake_library "$1" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

build_zlib() {
  # Only the static library: Debian's source has no resource file for the DLL.
  # zlib's CMake names it zlibstatic on Windows; it is installed under the name
  # every find looks for.
  rm -rf "$work/build"
  cmake -S "$1" -B "$work/build" -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMOSAIKU_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$work/build" --parallel "$jobs" --target zlibstatic
  install -D -m 644 "$work/build/libzlibstatic.a" "$prefix/lib/libz.a"
  install -D -m 644 -t "$prefix/include" "$1/zlib.h" "$work/build/zconf.h"
  install -D -m 644 -t "$prefix/lib/pkgconfig" "$work/build/zlib.pc"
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
    ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
      --disable-shared --enable-static --without-jpeg --without-tiff --without-zlib &&
    make -j"$jobs" -C src install && make -C include install &&
    install -m 644 lcms2.pc "$prefix/lib/pkgconfig/")
  rm -rf "$work/build"
}

build_libde265() {
  cmake_library "$1" -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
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
  meson setup "$work/build" "$1" --cross-file "$work/meson-cross.txt" --prefix "$prefix" --libdir lib \
    --buildtype release --default-library static -Denable_tools=false -Denable_tests=false \
    -Denable_examples=false
  meson compile -C "$work/build" -j "$jobs"
  meson install -C "$work/build"
  rm -rf "$work/build"
}

build_libheif() {
  # Plugin loading is off (its Windows code fails its own -Werror, and the
  # decoders are linked in); the find modules get the static decoders by name.
  cmake_library "$1" -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF -DWITH_FUZZERS=OFF \
    -DWITH_GDK_PIXBUF=OFF -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
    -DWITH_RAV1E=OFF -DWITH_SvtEnc=OFF -DWITH_LIBSHARPYUV=OFF \
    -DWITH_LIBDE265=ON -DLIBDE265_INCLUDE_DIR="$prefix/include" -DLIBDE265_LIBRARY="$prefix/lib/libde265.a" \
    -DWITH_DAV1D=ON -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a" \
    -DCMAKE_C_FLAGS=-DLIBDE265_STATIC_BUILD -DCMAKE_CXX_FLAGS=-DLIBDE265_STATIC_BUILD
}

build_googletest() {
  cmake_library "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  built "$name" && continue
  unpack_source "$name" "${wanted_version[$name]}"
  say "building $name $(cat "$cache/sources/$name/version") ($(date +%T))"
  start=$SECONDS
  # Started apart and waited for, so that the first failing command ends the step (set -e).
  "build_${name//[-.]/_}" "$source" >"$work/$name.log" 2>&1 &
  if ! wait $!; then
    tail -40 "$work/$name.log"
    say "building $name failed; the whole log is $work/$name.log"
    exit 1
  fi
  mark_built "$name" "$(cat "$cache/sources/$name/version")"
  say "built $name in $((SECONDS - start)) s"
  cp "$source"/debian/copyright "$prefix/stamps/$name.copyright"
done

say "libraries in $prefix"
for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  if [ "$(cat "$prefix/stamps/$name")" != "${wanted_version[$name]}" ]; then
    say "NOTE: $name ${wanted_version[$name]} (installed) has no source package to fetch; built $(cat "$prefix/stamps/$name") instead"
  fi
done

# Mosaiku: the converter, the windows' rules and the tests of core, the rules, loading
# and the converter.
build_dir=build-windows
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

# The folder to ship: the converter (linked statically: no DLL beside it), the
# README as text and the licences of everything linked into it.
converter=$build_dir/bin/mosaiku-convert.exe
foreign=$(x86_64-w64-mingw32-objdump -p "$converter" | sed -n 's/^\tDLL Name: //p' |
  grep -viE '^(kernel32|msvcrt|advapi32|user32|shell32|ole32|ws2_32|bcrypt|psapi|api-ms-win-.*)\.dll$' || true)
if [ -n "$foreign" ]; then
  say "the converter needs DLLs that are not the system's: $foreign"
  exit 1
fi
stage=$build_dir/zip/mosaiku
rm -rf "$build_dir/zip" && mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/mosaiku-convert.exe" "$converter"
x86_64-w64-mingw32-strip -o "$stage/mosaiku.exe" "$build_dir/bin/mosaiku.exe" && cp "$build_dir/bin/about.html" "$stage/"
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  [ "$name" = googletest ] && continue
  sed 's/$/\r/' "$prefix/stamps/$name.copyright" >"$stage/licences/$name.txt"
done
sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licences/gcc-runtime.txt"
sed 's/$/\r/' /usr/share/doc/mingw-w64-common/copyright >"$stage/licences/mingw-w64-runtime.txt"
mkdir -p dist
rm -f dist/mosaiku-windows-x64.zip
(cd "$build_dir/zip" && zip -qr -X "$root/dist/mosaiku-windows-x64.zip" mosaiku)
say "built dist/mosaiku-windows-x64.zip"
