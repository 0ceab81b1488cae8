#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "mosaiku/core/ByteSink.h"

namespace mosaiku {

// A file being written. A regular file (or a new one) is written beside its
// final name and takes that name only in Commit(), so a failed or abandoned
// write never leaves a half-written page in place of a good one. Anything else
// (a device, a pipe, a link) is written in place.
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

  std::filesystem::path path_;         // the full final path, as shown in messages
  std::filesystem::path writingPath_;  // where the bytes go until Commit()
  std::FILE* file_ = nullptr;
};

// Writes to the process's standard output (the converter's "-o -").
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override;
  void Flush();
};

}  // namespace mosaiku
