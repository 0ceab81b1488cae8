/*
 * Recognises an installed program by its place: a folder named "bin" with mosaiku.desktop in the
 * share/applications folder beside it.
 */
#include <system_error>

#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::rules {

bool IsInstalledProgramFolder(const std::filesystem::path& executableFolder) {
  // "/usr/bin/" names the same folder as "/usr/bin".
  const std::filesystem::path folder =
      executableFolder.has_filename() ? executableFolder : executableFolder.parent_path();
  // With an error code the lookup does not throw; a failed one counts as not installed.
  std::error_code error;
  return folder.filename() == "bin" &&
         std::filesystem::is_regular_file(
             folder / ".." / "share" / "applications" / "mosaiku.desktop", error);
}

}  // namespace mosaiku::rules
