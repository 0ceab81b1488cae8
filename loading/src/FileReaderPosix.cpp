// A whole file read on POSIX systems: only a regular file, and never a wait
// on a pipe without a writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileReading.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/FileDescriptor.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

LargeBuffer ReadWholeFile(const std::filesystem::path& path) {
  const std::filesystem::path fullPath = FullPathOf(path);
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
}

}  // namespace mosaiku
