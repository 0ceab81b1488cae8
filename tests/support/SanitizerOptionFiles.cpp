/*
 * Copies the environment into strings and, in the sanitizers' option variables, swaps each
 * suppressions path that opens for a /proc/self/fd path. The constructor does the opening, so the
 * object must exist before the fork; the child then calls KeepOpenAcrossExec and executes with
 * this copy. The descriptors belong to the object and close with it.
 */
#include "SanitizerOptionFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace mosaiku::testing_support {
namespace {

constexpr std::string_view kOptionVariables[] = {
    "ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="};
constexpr std::string_view kFileOption = "suppressions=";

bool IsOptionVariable(std::string_view entry) {
  for (const std::string_view variable : kOptionVariables) {
    if (entry.starts_with(variable)) {
      return true;
    }
  }
  return false;
}

}  // namespace

SanitizerOptionFiles::SanitizerOptionFiles() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!IsOptionVariable(text)) {
      environment_.push_back(text);
      continue;
    }
    // Only the first equals sign splits: in LSAN_OPTIONS=a=1 it is at index 12, so the value
    // starts at 13 and is a=1.
    const std::size_t valueAt = text.find('=') + 1;
    environment_.push_back(text.substr(0, valueAt) + WithFilesOpened(text.substr(valueAt)));
  }
}

SanitizerOptionFiles::~SanitizerOptionFiles() {
  for (const int descriptor : descriptors_) {
    ::close(descriptor);
  }
}

// The options are separated by colons; a file that cannot be opened here is
// left as named, and the child's sanitizer says why.
std::string SanitizerOptionFiles::WithFilesOpened(const std::string& options) {
  std::string rewritten;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = options.find(':', start);
    // For the last option end is npos, and npos - start still covers all that remains.
    std::string option = options.substr(start, end - start);
    if (option.starts_with(kFileOption)) {
      const std::string path = option.substr(kFileOption.size());
      const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (descriptor >= 0) {
        descriptors_.push_back(descriptor);
        option = std::string(kFileOption) + "/proc/self/fd/" + std::to_string(descriptor);
      }
    }
    rewritten += option;
    if (end == std::string::npos) {
      return rewritten;
    }
    rewritten += ':';
    start = end + 1;
  }
}

// Clearing the flags after the fork changes the child's descriptors only; the parent's stay
// close-on-exec.
void SanitizerOptionFiles::KeepOpenAcrossExec() const noexcept {
  for (const int descriptor : descriptors_) {
    ::fcntl(descriptor, F_SETFD, 0);
  }
}

}  // namespace mosaiku::testing_support
