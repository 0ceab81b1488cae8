/*
 * Builds the error texts and hidden temporary names that the POSIX and Windows page opening share.
 */
#include "PageOpening.h"

#include <string>

#include "mosaiku/core/Error.h"

namespace mosaiku {

namespace fs = std::filesystem;

void ThrowCreateError(const fs::path& path, int errorNumber) {
  throw Error(FileMessage("Cannot create file", path, errorNumber));
}

fs::path SiblingName(const fs::path& path, std::mt19937_64& random) {
  fs::path name = ".";
  name += path.filename();
  // Only the low 32 random bits are kept: if they are 7, out/a.html gives out/.a.html.7.tmp.
  name += "." + std::to_string(random() & 0xFFFFFFFFu) + ".tmp";
  return path.parent_path() / name;
}

std::string FileMessage(std::string_view what, const fs::path& path, int errorNumber) {
  return std::string(what) + " \"" + path.string() + "\". " + SystemMessage(errorNumber);
}

}  // namespace mosaiku
