#pragma once

#include <filesystem>

namespace mosaiku {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Where the window writes its page: Photo.html beside the executable.
std::filesystem::path DefaultPagePath();

}  // namespace mosaiku
