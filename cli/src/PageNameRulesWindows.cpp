/*
 * Answers the page name questions by Windows rules: CaseFolded goes through UTF-16 for the
 * system's upper case, and PageNameProblem passes on the core check.
 */
#include <windows.h>

#include "PageNameRules.h"
#include "WindowsConsole.h"
#include "mosaiku/core/WindowsNames.h"

namespace mosaiku::cli {

// The upper case the file system compares names in.
std::string CaseFolded(std::string_view fileName) {
  // MultiByteToWideChar treats a length of zero as an error.
  if (fileName.empty()) {
    return {};
  }
  // This call only measures; the second one converts.
  const int size = MultiByteToWideChar(CP_UTF8, 0, fileName.data(),
                                       static_cast<int>(fileName.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fileName.data(), static_cast<int>(fileName.size()), wide.data(),
                      size);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Utf8Of(wide);
}

std::optional<std::string> PageNameProblem(std::string_view fileName) {
  return WindowsNameProblem(fileName);
}

}  // namespace mosaiku::cli
