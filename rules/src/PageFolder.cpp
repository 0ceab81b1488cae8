/*
 * Chooses the folder the page is written to: the documents folder for an installed program,
 * otherwise the program's own folder unless writing there is refused for permission. The documents
 * folder is created only once it is chosen.
 */
#include "mosaiku/rules/PageFolder.h"

#include <string>
#include <system_error>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku::rules {
namespace {

// A path as UTF-8 text for a message, on every system.
std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The documents folder, made if missing.
std::filesystem::path MadeFolder(const std::filesystem::path& folder) {
  if (folder.empty()) {
    throw Error("Cannot find a documents folder for the page");
  }
  std::error_code error;
  // A folder that already exists is no error here, so this can run at every start.
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw Error("Cannot create folder \"" + TextOf(folder) + "\". " + SystemMessage(error.value()));
  }
  return folder;
}

}  // namespace

std::filesystem::path ChoosePageFolder(const std::filesystem::path& executableFolder,
                                       const std::filesystem::path& documentsFolder) {
  if (IsInstalledProgramFolder(executableFolder)) {
    return MadeFolder(documentsFolder);
  }
  // The empty test comes first: with no documents folder to turn to, the program's folder is
  // returned without trying the permission.
  if (documentsFolder.empty() || !RefusedForPermission(PagePathIn(executableFolder))) {
    return executableFolder;
  }
  return MadeFolder(documentsFolder);
}

std::filesystem::path PagePathIn(const std::filesystem::path& folder) {
  return folder / kPageFileName;
}

}  // namespace mosaiku::rules
