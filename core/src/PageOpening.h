#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mosaiku {

// A page opened for writing.
struct OpenedPage {
  std::FILE* file = nullptr;
  std::filesystem::path writingPath;  // beside the page, or the page itself when written in place
};

// Opens `path` for a new page by the rules of OutputFile; throws Error
// "Cannot create file ..." when truncating the file would be refused.
OpenedPage OpenPage(const std::filesystem::path& path);

// "<what> "<path>". <the system's reason>"
std::string FileMessage(std::string_view what, const std::filesystem::path& path, int errorNumber);

}  // namespace mosaiku
