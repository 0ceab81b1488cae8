#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace mosaiku {

// What tells one file from another whatever the name it is reached by: its
// device and its number there. Hard links to a file, and symbolic links to
// it, give the file's own identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file `path` names, links followed; nothing where no
// file is there (or it cannot be asked), as for a page not written yet.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace mosaiku
