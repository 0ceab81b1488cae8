// The converter's entry on Windows. The command line arrives as UTF-16 and is
// handed on as UTF-8, the text every name and message is kept in; the console
// shows that text as UTF-8 while the converter runs.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "WindowsConsole.h"
#include "mosaiku/cli/Conversion.h"
#include "mosaiku/cli/Terminal.h"

int wmain(int argc, wchar_t** argv) {
  // The page and the messages go out byte for byte, line feeds as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const mosaiku::cli::Utf8Console console;
  std::vector<std::string> texts;
  for (int at = 1; at < argc; ++at) {
    texts.push_back(mosaiku::cli::Utf8Of(argv[at]));
  }
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  return mosaiku::cli::RunConverter(arguments, std::cout, std::cerr,
                                    mosaiku::cli::StandardErrorIsTerminal());
}
