#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "mosaiku/core/LargeBuffer.h"

namespace mosaiku {

// What ReadWholeFile's two bodies (POSIX and Windows) share.

// Throws Error "Cannot open file "<path>". <reason>".
[[noreturn]] void ThrowOpenError(const std::filesystem::path& path, const std::string& reason);

// A buffer of `size` bytes for the file, or FileTooLarge, which a batch
// treats as a picture beyond the memory: it tries the photo again once the
// others have given their memory back.
LargeBuffer AllocateFor(std::size_t size);

// The path as messages show it: made absolute where it can be.
std::filesystem::path FullPathOf(const std::filesystem::path& path);

}  // namespace mosaiku
