# Builds for WebAssembly with Debian's Emscripten (emcc under node). Every
# object is built without threads, so that the page runs in any browser from
# any folder or server (threads need shared memory, which a browser gives only
# to a page served with cross-origin isolation headers): the read-ahead, the
# two-part JPEG decode and the light page's merging take their one-thread
# paths, which write the same bytes. Every object has C++ exceptions, without
# which every error would abort the program.
#
# MOSAIKU_WEB_PREFIX (a cache variable, or the environment variable of that
# name) is the folder the C libraries built for WebAssembly are installed in
# (scripts/build-web.sh); the finds look there and in Emscripten's own sysroot.

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT MOSAIKU_WEB_PREFIX AND DEFINED ENV{MOSAIKU_WEB_PREFIX})
  set(MOSAIKU_WEB_PREFIX "$ENV{MOSAIKU_WEB_PREFIX}")
endif()
set(MOSAIKU_WEB_PREFIX "${MOSAIKU_WEB_PREFIX}" CACHE PATH "The libraries built for WebAssembly")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOSAIKU_WEB_PREFIX)
list(PREPEND CMAKE_FIND_ROOT_PATH ${MOSAIKU_WEB_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR} "${MOSAIKU_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# Every module's heap grows up to wasm32's 4 GiB. The programs (the converter,
# the tests) run under node with the machine's own files (NODERAWFS) and
# environment (web/NodeEnvironment.js); the page's modules (web/) link with
# MOSAIKU_WEB_MODULE_LINK_FLAGS and their own flags instead.
set(MOSAIKU_WEB_MODULE_LINK_FLAGS "-fexceptions -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=4GB")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "${MOSAIKU_WEB_MODULE_LINK_FLAGS} -sEXIT_RUNTIME -sNODERAWFS \
--pre-js ${CMAKE_CURRENT_LIST_DIR}/web/NodeEnvironment.js")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")

# Tests and try_run() run under node: its fetch breaks Emscripten's loader.
# CMake's own emulator setting adds a flag that makes node exit with 9.
find_program(MOSAIKU_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MOSAIKU_NODE} --no-experimental-fetch)
set(ENV{NODE_PATH} /usr/share/nodejs)
