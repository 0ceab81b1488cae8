#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mosaiku::cli {

// How the system names files, as far as a folder of pages goes. The folder
// question is asked the same way everywhere; the rest has a body per system.

// A file name (UTF-8) as a folder that ignores case compares it: names that
// differ only in case give the same text. On Windows the system's own upper
// case; elsewhere (FAT, casefolded ext4) the lower case of the Latin, Greek
// and Cyrillic letters.
std::string CaseFolded(std::string_view fileName);

// Why the system would write no page of this file name (on Windows: a
// device's name, such as CON.html), in words that follow the page's name;
// nothing where it would.
std::optional<std::string> PageNameProblem(std::string_view fileName);

// Whether names in `folder` that differ only in case name one file. Asked of
// the folder (or, while it does not exist, of the nearest folder above it
// that does, whose rule a new folder takes) with a probe file made and removed
// at once; a folder that takes no file is taken not to ignore case.
bool FolderIgnoresCase(const std::filesystem::path& folder);

}  // namespace mosaiku::cli
