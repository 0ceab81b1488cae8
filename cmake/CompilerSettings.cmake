# Warnings and sanitizers for every target of the project.

if(MSVC)
  add_compile_options(/W4 /permissive- /utf-8)
else()
  add_compile_options(-Wall -Wextra -Wpedantic)
endif()

if(MOSAIKU_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "MOSAIKU_SANITIZE needs GCC or Clang")
  endif()
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()

if(MOSAIKU_FUZZ)
  # Coverage for libFuzzer in every library; the fuzzer's main() only in its target.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Hardening as Debian builds its packages: stack protector, fortified C library
# calls (which need the optimiser, so not in Debug builds), position-independent
# programs, and relocations made read-only and resolved at start. The sanitizer
# builds go without: they bring their own checks and dislike _FORTIFY_SOURCE.
# Windows programs have their own (MinGW's linker marks them for ASLR and DEP);
# WebAssembly's code is out of reach of its memory, which the runtime bounds.
option(MOSAIKU_HARDENING "Build with Debian's hardening flags" ON)
if(MOSAIKU_HARDENING AND NOT WIN32 AND NOT EMSCRIPTEN AND NOT MOSAIKU_SANITIZE)
  add_compile_options(-fstack-protector-strong
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# windows.h without GDI, whose CLR_INVALID macro would replace the core's
# constant of that name, and without the min and max macros.
if(WIN32)
  add_compile_definitions(NOGDI NOMINMAX WIN32_LEAN_AND_MEAN)
  # Everything is linked statically (cmake/WindowsToolchain.cmake) but libheif
  # and libde265: the finds take a static library where there is one, and the
  # import library of a DLL only where there is none.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a)
endif()
