// The converter's entry on Windows. The command line arrives as UTF-16 and is
// handed on as UTF-8, the text every name and message is kept in, its
// wildcards expanded, as no shell there expands them; the console shows that
// text as UTF-8 while the converter runs.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Wildcards.h"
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
  const std::variant<std::vector<std::string>, mosaiku::cli::UsageError> expanded =
      mosaiku::cli::ExpandWildcards(texts);
  if (const auto* error = std::get_if<mosaiku::cli::UsageError>(&expanded)) {
    return mosaiku::cli::ReportUsageError(*error, std::cerr);
  }
  const std::vector<std::string>& names = std::get<std::vector<std::string>>(expanded);
  const std::vector<std::string_view> arguments(names.begin(), names.end());
  return mosaiku::cli::RunConverter(arguments, std::cout, std::cerr,
                                    mosaiku::cli::StandardErrorIsTerminal());
}
