/*
 * The platform-neutral half of loading a file: ThrowOpenError, AllocateFor and FullPathOf serve
 * ReadWholeFile, whose bytes LoadJpegFile hands to DecodeJpeg.
 */
#include <cerrno>
#include <string>

#include "FileReading.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

namespace fs = std::filesystem;

void ThrowOpenError(const fs::path& path, const std::string& reason) {
  throw Error("Cannot open file \"" + path.string() + "\". " + reason);
}

LargeBuffer AllocateFor(std::size_t size) {
  LargeBuffer bytes = LargeBuffer::TryAllocate(size);
  if (!bytes.data()) {
    throw FileTooLarge(size);
  }
  return bytes;
}

fs::path FullPathOf(const fs::path& path) {
  std::error_code error;
  fs::path fullPath = fs::absolute(path, error);
  // The error_code overload keeps a failed lookup from throwing, so the path as given can still
  // name the file in a message.
  return error ? path : fullPath;
}

Picture LoadJpegFile(const std::filesystem::path& path, int displayDepth) {
  const LargeBuffer bytes = ReadWholeFile(path);
  return DecodeJpeg(bytes, displayDepth);
}

}  // namespace mosaiku
