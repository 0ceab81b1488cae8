#include <system_error>

#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::rules {

bool IsInstalledProgramFolder(const std::filesystem::path& executableFolder) {
  // The installer leaves its uninstaller beside the program; the zip has none.
  std::error_code error;
  return std::filesystem::is_regular_file(executableFolder / "Uninstall.exe", error);
}

}  // namespace mosaiku::rules
