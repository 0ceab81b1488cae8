#include <iostream>
#include <string_view>
#include <vector>

#include "mosaiku/cli/Conversion.h"
#include "mosaiku/cli/Terminal.h"
#include "mosaiku/loading/HeapUnderLimit.h"

int main(int argc, char** argv) {
  mosaiku::ShareOneHeapUnderAddressSpaceLimit();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mosaiku::cli::RunConverter(arguments, std::cout, std::cerr,
                                    mosaiku::cli::StandardErrorIsTerminal());
}
