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
