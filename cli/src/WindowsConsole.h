#pragma once

#include <string>
#include <string_view>

namespace mosaiku::cli {

// Windows only: the converter's command line and console.

// UTF-8 text of UTF-16 text (an argument of wmain); an unpaired surrogate
// becomes U+FFFD.
std::string Utf8Of(std::wstring_view text);

// While it lives, the console (where there is one) shows the converter's
// UTF-8 output as UTF-8; its own code page is given back at the end.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  unsigned previous_;  // 0 without a console
};

}  // namespace mosaiku::cli
