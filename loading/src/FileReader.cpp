#include <cerrno>
#include <string>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mosaiku/core/FileDescriptor.h"
#endif

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowOpenError(const fs::path& path, const std::string& reason) {
  throw Error("Cannot open file \"" + path.string() + "\". " + reason);
}

// Refused as a picture beyond the memory is: a batch tries the photo again
// once the others have given their memory back.
LargeBuffer AllocateFor(std::size_t size) {
  LargeBuffer bytes = LargeBuffer::TryAllocate(size);
  if (!bytes.data()) {
    throw FileTooLarge(size);
  }
  return bytes;
}

}  // namespace

LargeBuffer ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  fs::path fullPath = fs::absolute(path, error);
  if (error) {
    fullPath = path;
  }

#ifdef _WIN32
  std::ifstream file(fullPath, std::ios::binary | std::ios::ate);
  if (!file) {
    ThrowOpenError(fullPath, SystemMessage(errno));
  }
  LargeBuffer bytes = AllocateFor(static_cast<std::size_t>(file.tellg()));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    ThrowOpenError(fullPath, SystemMessage(errno));
  }
  return bytes;
#else
  // Non-blocking, so that a FIFO without a writer fails here instead of waiting.
  const FileDescriptor file(::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    ThrowOpenError(fullPath, SystemMessage(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    ThrowOpenError(fullPath, SystemMessage(errno));
  }
  // A folder, a pipe or a device would block, fail late or never end.
  if (S_ISDIR(status.st_mode)) {
    ThrowOpenError(fullPath, SystemMessage(EISDIR));
  }
  if (!S_ISREG(status.st_mode)) {
    ThrowOpenError(fullPath, "Not a regular file");
  }

  LargeBuffer bytes = AllocateFor(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      ThrowOpenError(fullPath, SystemMessage(errno));
    }
    if (count == 0) {
      bytes.shrink(done);  // the file shrank while we read it
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  return bytes;
#endif
}

Picture LoadJpegFile(const std::filesystem::path& path, int displayDepth) {
  const LargeBuffer bytes = ReadWholeFile(path);
  return DecodeJpeg(bytes, displayDepth);
}

}  // namespace mosaiku
