#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "mosaiku/cli/Conversion.h"
#include "mosaiku/cli/Terminal.h"
#include "mosaiku/loading/HeapUnderLimit.h"

int main(int argc, char** argv) {
  mosaiku::ShareOneHeapUnderAddressSpaceLimit();
  // A reader that went away (`| head`) fails a write as a full disk does: a
  // message and status 1, as on Windows, which has no SIGPIPE, rather than an
  // end by the signal that says nothing.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mosaiku::cli::RunConverter(arguments, std::cout, std::cerr,
                                    mosaiku::cli::StandardErrorIsTerminal());
}
