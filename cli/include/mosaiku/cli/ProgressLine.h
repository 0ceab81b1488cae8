#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace mosaiku::cli {

// A self-overwriting "NN%" line for a terminal. Redraws at most once per
// interval and only when the percentage changed, so a fast export costs no
// more than a few writes; the line is wiped when the object goes away, so an
// error message that follows starts on a clean line.
class ProgressLine {
 public:
  ProgressLine(std::ostream& terminal, std::string label,
               std::chrono::milliseconds interval = std::chrono::milliseconds(250));
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(long long done, long long total);

 private:
  std::ostream& terminal_;
  const std::string label_;
  const std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  int lastPercent_ = -1;
  std::size_t drawnLength_ = 0;
};

}  // namespace mosaiku::cli
