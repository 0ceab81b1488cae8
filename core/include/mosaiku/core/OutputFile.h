#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "mosaiku/core/ByteSink.h"

namespace mosaiku {

class RemovedOnSignal;

// A file being written, replaced as truncating it would replace it but, where
// it can, never left half-written. A new page, or a regular file that the
// writer may write, is written beside its final name and takes that name only
// in Commit(); the replaced page keeps its owner, group and mode. Where that
// cannot be done the way truncation would do it (the page has other hard
// links, the folder takes no new file, the owner or group cannot be kept), and
// for anything but a regular file (a device, a pipe, a link), the file is
// truncated and written in place. A page the writer may not write is refused,
// as truncation refuses it. The new file has no name until Commit() where the
// file system allows (O_TMPFILE), and its hidden name is removed otherwise if
// SIGINT, SIGTERM or SIGHUP ends the process (on Windows: Ctrl+C, Ctrl+Break or
// the console closed), so an interrupted export leaves the folder as it was.
//
// Errors: "Cannot create file "<path>". <reason>" when it cannot be opened,
// "Cannot write file "<path>". <reason>" when a write, the close or the final
// rename fails.
class OutputFile final : public ByteSink {
 public:
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes) override;

  // Closes the file and puts it in place; only after this is the write a success.
  void Commit();

 private:
  [[noreturn]] void ThrowWriteError(int errorNumber) const;

  std::filesystem::path path_;  // the full final path, as shown in messages
  // Where the bytes go until Commit(): path_ in place, a hidden name beside
  // it, or empty while the new file has no name.
  std::filesystem::path writingPath_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<RemovedOnSignal> removal_;
};

// True when OutputFile would be refused `path` for lack of permission or a
// read-only file system (EACCES, EPERM, EROFS): an existing file the writer may
// not write, or, where there is none, a folder it may not create files in.
// Every other fault (a missing folder, a full disk) is left for the write to
// report.
bool RefusedForPermission(const std::filesystem::path& path);

// Writes to the process's standard output (the converter's "-o -").
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override;
  void Flush();
};

}  // namespace mosaiku
