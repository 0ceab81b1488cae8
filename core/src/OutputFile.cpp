#include "mosaiku/core/OutputFile.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "PageOpening.h"
#include "RemovedOnSignal.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {

OutputFile::OutputFile(const std::filesystem::path& path) {
  std::error_code error;
  path_ = std::filesystem::absolute(path, error);
  if (error) {
    path_ = path;
  }
  OpenedPage page = OpenPage(path_);
  file_ = page.file;
  writingPath_ = std::move(page.writingPath);
  removal_ = std::make_unique<RemovedOnSignal>(std::move(page.removal));
  // The page writer hands over blocks of a megabyte; a second buffer would only copy them.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

OutputFile::~OutputFile() {
  if (file_) {
    std::fclose(file_);
    // An abandoned write in place leaves what was written, as truncation does.
    if (!writingPath_.empty() && writingPath_ != path_) {
      std::error_code ignored;
      std::filesystem::remove(writingPath_, ignored);
    }
  }
}

void OutputFile::Write(std::string_view bytes) {
  PauseWhileEndingBySignal();
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    ThrowWriteError(errno != 0 ? errno : EIO);
  }
}

void OutputFile::Commit() {
  if (writingPath_.empty()) {
    writingPath_ = NameBeside(file_, path_, *removal_);
  }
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
    error = PutInPlace(writingPath_, path_);
  }
  if (!closed || error) {
    std::error_code ignored;
    std::filesystem::remove(writingPath_, ignored);
    ThrowWriteError(closed ? error.value() : closeError);
  }
  // The hidden name is gone with the rename; a signal now must not remove
  // whatever takes that name next.
  *removal_ = RemovedOnSignal();
}

void OutputFile::ThrowWriteError(int errorNumber) const {
  throw Error(FileMessage("Cannot write file", path_, errorNumber));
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
