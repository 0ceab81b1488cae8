// The page opened and put in place on POSIX systems: an unnamed file where the
// file system makes one (O_TMPFILE), otherwise a hidden sibling; the owner,
// group and mode of a replaced page kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "PageOpening.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/FileDescriptor.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

OpenedPage AsStream(FileDescriptor file, const fs::path& writingPath, const fs::path& path,
                    RemovedOnSignal removal = {}) {
  std::FILE* stream = ::fdopen(file.get(), "wb");
  if (stream == nullptr) {
    const int error = errno;
    if (!writingPath.empty() && writingPath != path) {
      ::unlink(writingPath.c_str());
    }
    ThrowCreateError(path, error);
  }
  file.Release();
  return {stream, writingPath, std::move(removal)};
}

// Truncates the page and writes it where it is, exactly as truncation does:
// a write that then fails part-way leaves the page half-written.
OpenedPage InPlace(const fs::path& path, FileDescriptor page) {
  if (!page) {
    page = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!page) {
      ThrowCreateError(path, errno);
    }
  } else if (::ftruncate(page.get(), 0) != 0) {
    ThrowCreateError(path, errno);
  }
  return AsStream(std::move(page), path, path);
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The name through which the system links an open file back into a folder.
std::string OpenFileName(int file) {
  return "/proc/self/fd/" + std::to_string(file);
}

// A file with no name in the page's folder, where the file system makes one
// and it can be named later: a killed export then leaves nothing at all.
FileDescriptor CreateUnnamed(const fs::path& path) {
#ifdef O_TMPFILE
  FileDescriptor file(::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (file && ::access(OpenFileName(file.get()).c_str(), F_OK) == 0) {
    return file;
  }
#endif
  return FileDescriptor();
}

// Tries hidden names beside the page until `make` makes a file under one, or
// fails for another reason than the name being taken (errno says which). The
// name being tried is covered by `removal` from before the file exists.
template <typename Make>
fs::path MakeBeside(const fs::path& path, RemovedOnSignal& removal, Make make) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path sibling = SiblingName(path, random);
    removal = RemovedOnSignal(sibling);
    bool made = false;
    {
      const MakingCoveredFile making;
      made = make(sibling);
    }
    if (made) {
      return sibling;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  removal = RemovedOnSignal();
  return {};
}

// A new file beside the page, with the mode a truncating create would give
// it: unnamed where the file system allows (siblingPath empty), otherwise
// under a hidden name; nothing where the folder takes no new file.
FileDescriptor CreateSibling(const fs::path& path, fs::path& siblingPath,
                             RemovedOnSignal& removal) {
  FileDescriptor file = CreateUnnamed(path);
  if (file) {
    siblingPath.clear();
    return file;
  }
  siblingPath = MakeBeside(path, removal, [&file](const fs::path& name) {
    file = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    return static_cast<bool>(file);
  });
  return file;
}

// Gives the new file the page's owner, group and mode; false where the
// system does not allow all three (only root gives a file to another user).
bool TakeOverOwnerAndMode(int file, const struct stat& page) {
  struct stat made {};
  if (::fstat(file, &made) != 0) {
    return false;
  }
  if ((made.st_uid != page.st_uid || made.st_gid != page.st_gid) &&
      ::fchown(file, page.st_uid, page.st_gid) != 0) {
    return false;
  }
  // A change of owner clears the set-user-ID and set-group-ID bits, so the
  // mode comes after it; the system silently drops a set-group-ID bit that the
  // writer may not set, so the result is checked.
  if (::fchmod(file, page.st_mode & 07777) != 0 || ::fstat(file, &made) != 0) {
    return false;
  }
  return made.st_uid == page.st_uid && made.st_gid == page.st_gid &&
         (made.st_mode & 07777) == (page.st_mode & 07777);
}

bool IsPermissionError(int errorNumber) {
  return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

}  // namespace

OpenedPage OpenPage(const fs::path& path) {
  IgnoreFileSizeSignal();
  struct stat page {};
  const bool exists = ::lstat(path.c_str(), &page) == 0;
  // Devices, pipes and links are written where they are, so that
  // "-o /dev/null" or a link keep working.
  if (exists && !S_ISREG(page.st_mode)) {
    return InPlace(path, FileDescriptor());
  }
  FileDescriptor pageFile;
  if (exists) {
    // Opening the page for writing asks what truncating it would ask: a page
    // the writer may not write is refused here with the system's reason.
    pageFile = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!pageFile || ::fstat(pageFile.get(), &page) != 0) {
      ThrowCreateError(path, errno);
    }
    // A rename would leave the old page under its other names.
    if (page.st_nlink > 1) {
      return InPlace(path, std::move(pageFile));
    }
  }
  fs::path siblingPath;
  RemovedOnSignal removal;
  FileDescriptor sibling = CreateSibling(path, siblingPath, removal);
  if (!sibling) {
    return InPlace(path, std::move(pageFile));
  }
  if (exists && !TakeOverOwnerAndMode(sibling.get(), page)) {
    if (!siblingPath.empty()) {
      ::unlink(siblingPath.c_str());
    }
    return InPlace(path, std::move(pageFile));
  }
  return AsStream(std::move(sibling), siblingPath, path, std::move(removal));
}

fs::path NameBeside(std::FILE* file, const fs::path& path, RemovedOnSignal& removal) {
  const std::string unnamed = OpenFileName(::fileno(file));
  fs::path named = MakeBeside(path, removal, [&unnamed](const fs::path& name) {
    return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
  if (named.empty()) {
    throw Error(FileMessage("Cannot write file", path, errno));
  }
  return named;
}

bool RefusedForPermission(const fs::path& path) {
  // The effective user and groups, as the write itself will be checked.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
    return false;
  }
  if (errno != ENOENT) {
    return IsPermissionError(errno);
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
    return false;
  }
  return IsPermissionError(errno);
}

std::error_code PutInPlace(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

}  // namespace mosaiku
