#pragma once

#include <string>
#include <string_view>

namespace mosaiku::win32 {

// The window's texts are UTF-8 everywhere but at the system's calls, which
// take UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace mosaiku::win32
