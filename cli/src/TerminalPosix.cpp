/*
 * Asks isatty about standard error; a failed call counts as no terminal.
 */
#include <unistd.h>

#include "mosaiku/cli/Terminal.h"

namespace mosaiku::cli {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace mosaiku::cli
