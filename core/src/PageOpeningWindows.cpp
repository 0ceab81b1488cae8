// The page opened and put in place on Windows: a hidden file beside the page,
// opened so that the console control handler can delete it while it is being
// written, and moved over the page in one step once it is whole.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "PageOpening.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/WindowsError.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

// A stream over a file handle; the stream owns the handle from here on.
std::FILE* StreamOf(HANDLE file) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    _close(descriptor);
  }
  return stream;
}

enum class PageKind { None, File, FileWithOtherNames, Other };

// What is at the page's name now. A page the writer may not write is refused
// here with the system's reason, as truncating it would be.
PageKind ExistingPage(const fs::path& path) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) {
    ThrowCreateError(path, EISDIR);
  }
  const HANDLE page = CreateFileW(path.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (page == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      return PageKind::None;
    }
    ThrowCreateError(path, ErrorNumberOf(error));
  }
  PageKind kind = PageKind::Other;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(page) == FILE_TYPE_DISK && GetFileInformationByHandle(page, &information)) {
    kind = information.nNumberOfLinks > 1 ? PageKind::FileWithOtherNames : PageKind::File;
  }
  CloseHandle(page);
  return kind;
}

// Truncates the page and writes it where it is, as truncation does.
OpenedPage InPlace(const fs::path& path) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) {
    ThrowCreateError(path, errno);
  }
  return {file, path, {}};
}

bool IsPermissionError(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

// Whether the folder of `path` refuses a new file for lack of permission: one
// is made there under a hidden name, and goes as its handle closes. Only an
// attempt answers for everything that may refuse it (the folder's access list,
// a read-only share or disk); no attribute of the folder says so.
bool FolderRefusesNewFile(const fs::path& path) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path probe = SiblingName(path, random);
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return false;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return IsPermissionError(GetLastError());
    }
  }
  return false;
}

}  // namespace

OpenedPage OpenPage(const fs::path& path) {
  const PageKind kind = ExistingPage(path);
  // Devices (NUL, CON), pipes and a page with other names are written where they are.
  if (kind == PageKind::Other || kind == PageKind::FileWithOtherNames) {
    return InPlace(path);
  }
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path sibling = SiblingName(path, random);
    RemovedOnSignal removal(sibling);
    HANDLE file = INVALID_HANDLE_VALUE;
    {
      const MakingCoveredFile making;
      file =
          CreateFileW(sibling.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    }
    if (file != INVALID_HANDLE_VALUE) {
      std::FILE* stream = StreamOf(file);
      if (stream == nullptr) {
        DeleteFileW(sibling.c_str());
        ThrowCreateError(path, errno);
      }
      return {stream, std::move(sibling), std::move(removal)};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  return InPlace(path);
}

// Every page has a name from the start here.
fs::path NameBeside(std::FILE*, const fs::path& path, RemovedOnSignal&) {
  throw Error(FileMessage("Cannot write file", path, ENOSYS));
}

bool RefusedForPermission(const fs::path& path) {
  const HANDLE page = CreateFileW(path.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (page != INVALID_HANDLE_VALUE) {
    CloseHandle(page);
    return false;
  }
  const DWORD error = GetLastError();
  // No page yet: the folder must take a new one.
  return error == ERROR_FILE_NOT_FOUND ? FolderRefusesNewFile(path) : IsPermissionError(error);
}

std::error_code PutInPlace(const fs::path& from, const fs::path& to) {
  // The page takes the hidden file's attributes with its place.
  SetFileAttributesW(from.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return {ErrorNumberOf(GetLastError()), std::generic_category()};
}

}  // namespace mosaiku
