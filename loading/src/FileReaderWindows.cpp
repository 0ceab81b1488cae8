// A whole file read on Windows, opened by its wide name: only a regular file
// on a disk (no folder, device or pipe), and only while no other program
// writes it.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "FileReading.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/WindowsError.h"
#include "mosaiku/core/WindowsNames.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

// Owns one handle and closes it on every way out, throws included; a copy would close it twice, so
// copying is deleted.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    // CreateFileW reports failure with this value, not with null.
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

LargeBuffer ReadWholeFile(const std::filesystem::path& path) {
  // Windows would open the device (CON.jpg is the console) or drop the dot,
  // and name the file as it did: \\.\CON.
  if (const std::optional<std::string> problem = WindowsNameProblem(path.filename().string())) {
    const std::filesystem::path folder =
        FullPathOf(path.has_parent_path() ? path.parent_path() : ".");
    ThrowOpenError((folder / path.filename()).lexically_normal(), *problem);
  }
  const std::filesystem::path fullPath = FullPathOf(path);
  std::error_code ignored;
  if (std::filesystem::is_directory(fullPath, ignored)) {
    ThrowOpenError(fullPath, SystemMessage(EISDIR));
  }
  // Others may read the file meanwhile, never write it: a photo still being
  // written (a copy, a download) is refused as a file that cannot be opened.
  const FileHandle file(CreateFileW(fullPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Another program writes the file, or holds it alone; the system's words
    // for it, "Device or resource busy", name no program.
    ThrowOpenError(fullPath, error == ERROR_SHARING_VIOLATION
                                 ? "Another program is using it"
                                 : SystemMessage(ErrorNumberOf(error)));
  }
  LARGE_INTEGER size{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size)) {
    ThrowOpenError(fullPath, "Not a regular file");
  }

  LargeBuffer bytes = AllocateFor(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    constexpr std::size_t kLargestRead = std::size_t{1} << 30;
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(bytes.size() - done, kLargestRead));
    if (!ReadFile(file.get(), bytes.data() + done, wanted, &count, nullptr)) {
      ThrowOpenError(fullPath, SystemMessage(ErrorNumberOf(GetLastError())));
    }
    if (count == 0) {
      bytes.shrink(done);  // the file shrank while we read it
      break;
    }
    done += count;
  }
  return bytes;
}

}  // namespace mosaiku
