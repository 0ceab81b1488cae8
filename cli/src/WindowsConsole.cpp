/*
 * Converts UTF-16 to UTF-8 and keeps the console's output in UTF-8 for an object's lifetime.
 */
#include "WindowsConsole.h"

#include <windows.h>

namespace mosaiku::cli {

std::string Utf8Of(std::wstring_view text) {
  // WideCharToMultiByte fails on a length of zero.
  if (text.empty()) {
    return {};
  }
  // Without a buffer this call only counts the bytes, with no terminator since the length is
  // explicit.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
  if (previous_ != 0) {
    SetConsoleOutputCP(CP_UTF8);
  }
}

Utf8Console::~Utf8Console() {
  if (previous_ != 0) {
    SetConsoleOutputCP(previous_);
  }
}

}  // namespace mosaiku::cli
