// The converter's entry on Windows. The command line arrives as UTF-16 and is
// handed on as UTF-8, the text every name and message is kept in; the console
// shows that text as UTF-8 while the converter runs.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "mosaiku/cli/Conversion.h"
#include "mosaiku/cli/Terminal.h"

namespace {

std::string Utf8Of(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// The console's output code page set to UTF-8, and given back on the way out.
class Utf8Console {
 public:
  Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0) {
      SetConsoleOutputCP(CP_UTF8);
    }
  }
  ~Utf8Console() {
    if (previous_ != 0) {
      SetConsoleOutputCP(previous_);
    }
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  const UINT previous_;  // 0 without a console
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The page and the messages go out byte for byte, line feeds as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const Utf8Console console;
  std::vector<std::string> texts;
  for (int at = 1; at < argc; ++at) {
    texts.push_back(Utf8Of(argv[at]));
  }
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  return mosaiku::cli::RunConverter(arguments, std::cout, std::cerr,
                                    mosaiku::cli::StandardErrorIsTerminal());
}
