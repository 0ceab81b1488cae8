#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mosaiku {

// The path a name kept as text names. The program keeps names as UTF-8 text
// (Windows hands the command line over as UTF-16, and the converter turns it
// into UTF-8); on POSIX systems the bytes are the name, whatever they encode.
// path::string() gives the text back on both.
inline std::filesystem::path PathOfText(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace mosaiku
