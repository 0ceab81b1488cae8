#pragma once

#include <string>
#include <vector>

namespace mosaiku::testing_support {

// The sanitizers' options name files (suppressions=PATH) that a child run as
// the unprivileged user may not reach: a clone in a home folder of mode 700.
// The parent opens them and hands them down open; the child's options name
// them as /proc/self/fd/N, which opens the file without walking its path.
class SanitizerOptionFiles {
 public:
  // Opens every file that ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS name.
  SanitizerOptionFiles();
  ~SanitizerOptionFiles();
  SanitizerOptionFiles(const SanitizerOptionFiles&) = delete;
  SanitizerOptionFiles& operator=(const SanitizerOptionFiles&) = delete;

  // This process's environment, with those options naming the open files.
  const std::vector<std::string>& Environment() const { return environment_; }

  // In the child, before exec: the files stay open across it. Only
  // async-signal-safe calls.
  void KeepOpenAcrossExec() const noexcept;

 private:
  std::string WithFilesOpened(const std::string& options);

  std::vector<int> descriptors_;
  std::vector<std::string> environment_;
};

}  // namespace mosaiku::testing_support
