#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <string>
#include <string_view>

namespace mosaiku::win32 {

// The system's text for an error code (GetLastError's), in UTF-8, without its
// closing full stop; "error N" where the system has none. Some texts name
// their subject with an insert ("%1 is not a valid Win32 application"):
// `subject` (UTF-8) stands there, "it" without one.
std::string SystemMessage(DWORD code, std::string_view subject = {});

// A message text as the system keeps it, its inserts (%1 to %99, with or
// without a !format!) filled with `subject` and its escapes (%%, %n, %0 and
// the others) made the characters they stand for.
std::wstring FilledMessage(std::wstring_view text, std::wstring_view subject);

}  // namespace mosaiku::win32
