/*
 * Identifies a file by its device and inode numbers, which hard links share.
 */
#include <sys/stat.h>

#include "mosaiku/core/FileIdentity.h"

namespace mosaiku {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  // stat follows symbolic links, so a dangling one gives nothing.
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace mosaiku
