# Cross-builds for 64-bit Windows with Debian's MinGW-w64. The -posix compilers
# give std::thread; everything links statically (libraries, libstdc++, libgcc,
# winpthread) but the two LGPL libraries, libheif and libde265, which are DLLs
# shipped beside the programs (see scripts/build-windows.sh).
#
# MOSAIKU_WINDOWS_PREFIX (a cache variable, or the environment variable of that
# name) is the folder the cross-built C libraries are installed in; the finds
# look there and in the toolchain's own folder, never in the build machine's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(toolchain x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${toolchain}-gcc-posix)
set(CMAKE_CXX_COMPILER ${toolchain}-g++-posix)
set(CMAKE_RC_COMPILER ${toolchain}-windres)
set(CMAKE_AR ${toolchain}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${toolchain}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT MOSAIKU_WINDOWS_PREFIX AND DEFINED ENV{MOSAIKU_WINDOWS_PREFIX})
  set(MOSAIKU_WINDOWS_PREFIX "$ENV{MOSAIKU_WINDOWS_PREFIX}")
endif()
set(MOSAIKU_WINDOWS_PREFIX "${MOSAIKU_WINDOWS_PREFIX}" CACHE PATH "The cross-built libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOSAIKU_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${MOSAIKU_WINDOWS_PREFIX} /usr/${toolchain})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the prefix only, with the libraries a static link needs.
set(ENV{PKG_CONFIG_LIBDIR} "${MOSAIKU_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")

# Tests and try_run() run the programs under wine, in a wine prefix of the
# build's own (made on first use), without wine's debug chatter.
if(NOT MOSAIKU_WINEPREFIX)
  set(MOSAIKU_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
endif()
set(MOSAIKU_WINEPREFIX "${MOSAIKU_WINEPREFIX}" CACHE PATH "The wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${MOSAIKU_WINEPREFIX} WINEDEBUG=-all wine)
