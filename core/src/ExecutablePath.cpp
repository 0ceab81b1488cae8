/*
 * Asks the system for the running program's path, each platform in its own way, and derives the
 * program's folder and the default page beside it from that, whatever the working directory.
 */
#include "mosaiku/core/ExecutablePath.h"

#include <system_error>

#include "mosaiku/core/Error.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>

#include <vector>
#endif

namespace mosaiku {
namespace {

std::filesystem::path ExecutablePath() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0) {
      throw Error("Cannot find the program's own path");
    }
    // A length equal to the buffer's size means the path was cut off: 260 of 260 tries again with
    // 520.
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__APPLE__)
  std::uint32_t size = 0;
  // Without a buffer this call only sets the size needed.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1);
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
    throw Error("Cannot find the program's own path");
  }
  // The path may hold symbolic links or ".." parts; canonical resolves them.
  return std::filesystem::canonical(buffer.data());
#else
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw Error("Cannot find the program's own path. " + SystemMessage(error.value()));
  }
  return path;
#endif
}

}  // namespace

std::filesystem::path ExecutableFolder() {
  return ExecutablePath().parent_path();
}

std::filesystem::path DefaultPagePath() {
  return ExecutableFolder() / kPageFileName;
}

}  // namespace mosaiku
