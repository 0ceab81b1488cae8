#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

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
// "Cannot create file ..." when truncating the file would be refused. The
// functions below down to PutInPlace have a POSIX and a Windows body.
OpenedPage OpenPage(const std::filesystem::path& path);

// Links a page opened without a name into the folder beside `path`, under a
// hidden name that `removal` then covers; the file keeps no name before this,
// so an interrupted export leaves nothing behind. Throws Error "Cannot write
// file ..." when the link fails.
std::filesystem::path NameBeside(std::FILE* file, const std::filesystem::path& path,
                                 RemovedOnSignal& removal);

// Puts the finished file `from` in the place of `to` in one step: a reader
// sees the old page or the new one, never a part. The error where it fails.
std::error_code PutInPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// A hidden name beside `path`, made from a random number.
std::filesystem::path SiblingName(const std::filesystem::path& path, std::mt19937_64& random);

[[noreturn]] void ThrowCreateError(const std::filesystem::path& path, int errorNumber);

// "<what> "<path>". <the system's reason>"
std::string FileMessage(std::string_view what, const std::filesystem::path& path, int errorNumber);

}  // namespace mosaiku
