#pragma once

#include <filesystem>

namespace mosaiku::rules {

// True for a program run from an installed copy. On POSIX systems its folder
// is a "bin" whose sibling "share" holds the desktop entry the install put
// there (the package, or an install under any prefix); on Windows the
// installer's uninstaller, Uninstall.exe, stands beside the program. Never
// true for a copy run from its build folder or unpacked from the zip.
bool IsInstalledProgramFolder(const std::filesystem::path& executableFolder);

// Where the window writes its page. An installed copy never writes into its
// install folder: its page goes to the user's documents folder, whoever runs
// it, root included. Any other copy writes beside itself while Photo.html may
// be created or replaced there, and into the documents folder where its folder
// refuses the page for lack of permission or a read-only file system. The
// documents folder (empty when there is none) is made when missing; when it
// cannot be made, an Error says why. Without a documents folder a copy that is
// not installed stays beside itself and its write reports the refusal. Any
// other fault (a vanished folder, a full disk) is left to the write, which
// names the file.
std::filesystem::path ChoosePageFolder(const std::filesystem::path& executableFolder,
                                       const std::filesystem::path& documentsFolder);

// The window's page in a folder: folder/Photo.html.
std::filesystem::path PagePathIn(const std::filesystem::path& folder);

}  // namespace mosaiku::rules
