// Emscripten's C library makes every program process 42. The tests name their
// temporary files by the process id, so the shards of a test program, run at
// once under node, would share them: under node, a program is node's process.
#include <emscripten.h>
#include <unistd.h>

// The JavaScript inside EM_ASM_INT is not C++: clang-format would split its ===.
// clang-format off
extern "C" pid_t getpid(void) {
  return EM_ASM_INT({ return typeof process === 'object' ? process.pid : 42; });
}
// clang-format on
