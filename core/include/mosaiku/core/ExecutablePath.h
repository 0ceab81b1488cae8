#pragma once

#include <filesystem>

namespace mosaiku {

// The name of every page the programs write unless told otherwise.
inline constexpr char kPageFileName[] = "Photo.html";

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Where the window writes its page: Photo.html beside the executable.
std::filesystem::path DefaultPagePath();

}  // namespace mosaiku
