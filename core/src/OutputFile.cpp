#include "mosaiku/core/OutputFile.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

std::FILE* OpenFile(const fs::path& path, bool mustBeNew) {
#ifdef _WIN32
  return _wfopen(path.c_str(), mustBeNew ? L"wbx" : L"wb");
#else
  return std::fopen(path.c_str(), mustBeNew ? "wbx" : "wb");
#endif
}

// A fresh page replaces a regular file by renaming; devices, pipes and links
// are written where they are, so that "-o /dev/null" or a link keep working.
bool ReplaceByRename(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

fs::path SiblingName(const fs::path& path, std::mt19937_64& random) {
  return path.parent_path() /
         ("." + path.filename().string() + "." + std::to_string(random() & 0xFFFFFFFFu) + ".tmp");
}

std::string QuotedMessage(std::string_view what, const fs::path& path, int errorNumber) {
  return std::string(what) + " \"" + path.string() + "\". " + SystemMessage(errorNumber);
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path) {
  std::error_code error;
  path_ = fs::absolute(path, error);
  if (error) {
    path_ = path;
  }

  if (!ReplaceByRename(path_)) {
    writingPath_ = path_;
    file_ = OpenFile(path_, false);
  } else {
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
      writingPath_ = SiblingName(path_, random);
      file_ = OpenFile(writingPath_, true);
      if (!file_ && errno != EEXIST) {
        break;
      }
    }
  }
  if (!file_) {
    throw Error(QuotedMessage("Cannot create file", path_, errno));
  }
  // The page writer hands over blocks of a megabyte; a second buffer would only copy them.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

OutputFile::~OutputFile() {
  if (file_) {
    std::fclose(file_);
    if (writingPath_ != path_) {
      std::error_code ignored;
      fs::remove(writingPath_, ignored);
    }
  }
}

void OutputFile::Write(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    ThrowWriteError(errno != 0 ? errno : EIO);
  }
}

void OutputFile::Commit() {
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno != 0 ? errno : EIO;
  if (writingPath_ == path_) {
    if (!closed) {
      ThrowWriteError(closeError);
    }
    return;
  }

  std::error_code error;
  if (closed) {
    // An existing page keeps its permissions.
    const fs::file_status target = fs::status(path_, error);
    if (!error) {
      fs::permissions(writingPath_, target.permissions(), error);
    }
    error.clear();
    fs::rename(writingPath_, path_, error);
  }
  if (!closed || error) {
    std::error_code ignored;
    fs::remove(writingPath_, ignored);
    ThrowWriteError(closed ? error.value() : closeError);
  }
}

void OutputFile::ThrowWriteError(int errorNumber) const {
  throw Error(QuotedMessage("Cannot write file", path_, errorNumber));
}

void StandardOutputSink::Write(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw Error("Cannot write to standard output. " + SystemMessage(errno != 0 ? errno : EIO));
  }
}

void StandardOutputSink::Flush() {
  errno = 0;
  if (std::fflush(stdout) != 0) {
    throw Error("Cannot write to standard output. " + SystemMessage(errno != 0 ? errno : EIO));
  }
}

}  // namespace mosaiku
