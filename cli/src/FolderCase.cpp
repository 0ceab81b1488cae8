/*
 * Tells whether a folder ignores case by writing a probe file with a lower-case name and looking
 * it up under the same name in upper case: the same file identity means it does.
 */
#include <fstream>
#include <random>
#include <system_error>

#include "PageNameRules.h"
#include "mosaiku/core/FileIdentity.h"

namespace mosaiku::cli {

namespace fs = std::filesystem;

bool FolderIgnoresCase(const fs::path& folder) {
  std::error_code error;
  fs::path asked = fs::absolute(folder, error);
  if (error) {
    asked = folder;
  }
  // Ends at the root at the latest, which has no relative path left.
  while (!fs::is_directory(asked, error) && asked.has_relative_path()) {
    asked = asked.parent_path();
  }
  std::mt19937 random(std::random_device{}());
  std::string lower = ".mosaiku-case-";
  std::string upper = ".MOSAIKU-CASE-";
  for (int letter = 0; letter < 12; ++letter) {
    const int offset = static_cast<int>(random() % 26);
    lower += static_cast<char>('a' + offset);
    upper += static_cast<char>('A' + offset);
  }
  const fs::path probe = asked / lower;
  // The temporary stream is closed before the lookups below.
  if (fs::exists(probe, error) || !std::ofstream(probe)) {
    return false;
  }
  const std::optional<FileIdentity> written = IdentityOf(probe);
  const bool ignoresCase = written && IdentityOf(asked / upper) == written;
  fs::remove(probe, error);
  return ignoresCase;
}

}  // namespace mosaiku::cli
