#pragma once

#include <filesystem>

namespace mosaiku {

// The folder of the running program's executable (empty where the system
// cannot tell).
std::filesystem::path ThisProgramFolder();

}  // namespace mosaiku
