#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "RemovedOnSignal.h"

namespace mosaiku {

// A page opened for writing.
struct OpenedPage {
  std::FILE* file = nullptr;
  // A named file beside the page, the page itself when written in place, or
  // empty for a file with no name yet (see NameBeside).
  std::filesystem::path writingPath;
  RemovedOnSignal removal;  // a named file beside the page goes if the process is interrupted
};

// Opens `path` for a new page by the rules of OutputFile; throws Error
// "Cannot create file ..." when truncating the file would be refused.
OpenedPage OpenPage(const std::filesystem::path& path);

// Links a page opened without a name into the folder beside `path`, under a
// hidden name that `removal` then covers; the file keeps no name before this,
// so an interrupted export leaves nothing behind. Throws Error "Cannot write
// file ..." when the link fails.
std::filesystem::path NameBeside(std::FILE* file, const std::filesystem::path& path,
                                 RemovedOnSignal& removal);

// "<what> "<path>". <the system's reason>"
std::string FileMessage(std::string_view what, const std::filesystem::path& path, int errorNumber);

}  // namespace mosaiku
