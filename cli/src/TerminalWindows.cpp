#include <windows.h>

#include "mosaiku/cli/Terminal.h"

namespace mosaiku::cli {

// A console, not a file, a pipe or the NUL device (which the C library's
// _isatty also calls a terminal).
bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace mosaiku::cli
