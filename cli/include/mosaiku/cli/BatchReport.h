#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace mosaiku::cli {

// What a run of many photos tells on stderr, from any of its threads: a line
// per failed photo ("mosaiku-convert: FILE: message."), the size notices of
// large pages, and on a terminal one self-overwriting progress line for the
// whole run ("12/40 photos, 3 failed"), wiped before each message and at the end.
// Once a signal is ending the program (EndingBySignal) it tells nothing more.
class BatchReport {
 public:
  BatchReport(std::ostream& errors, std::size_t photoCount, bool showProgress);
  ~BatchReport();
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  void Written();
  void Failed(std::string_view input, std::string_view message);
  // A line about a photo that is still being converted (a large page's notice).
  void Notice(std::string_view input, std::string_view text);

  bool AnyFailed() const;

 private:
  void Wipe();
  void Draw();

  std::ostream& errors_;
  const std::size_t photoCount_;
  const bool showProgress_;
  mutable std::mutex mutex_;
  std::size_t written_ = 0;
  std::size_t failed_ = 0;
  std::size_t drawnLength_ = 0;
};

// The progress line's text: "12/40 photos", then ", 3 failed" once any failed.
std::string BatchProgressText(std::size_t done, std::size_t photoCount, std::size_t failed);

}  // namespace mosaiku::cli
