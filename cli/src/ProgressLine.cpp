/*
 * Draws a label and percentage over itself on one terminal line and blanks it on destruction.
 */
#include "mosaiku/cli/ProgressLine.h"

#include <utility>

#include "mosaiku/core/Interruption.h"

namespace mosaiku::cli {

ProgressLine::ProgressLine(std::ostream& terminal, std::string label,
                           std::chrono::milliseconds interval)
    : terminal_(terminal), label_(std::move(label)), interval_(interval) {}

ProgressLine::~ProgressLine() {
  // Spaces cover the text last drawn, and the second carriage return leaves the cursor at the
  // line's start.
  if (drawnLength_ > 0) {
    terminal_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
  }
}

void ProgressLine::Update(long long done, long long total) {
  // After Ctrl+C the line stays as it was while the program ends.
  if (total <= 0 || EndingBySignal()) {
    return;
  }
  const int percent = static_cast<int>(done * 100 / total);
  const auto now = std::chrono::steady_clock::now();
  // After the first drawing, a changed percentage still waits out the interval, 100% included, so
  // the last one drawn may be lower.
  if (percent == lastPercent_ || (lastPercent_ >= 0 && now - lastDrawn_ < interval_)) {
    return;
  }
  const std::string text = label_ + " " + std::to_string(percent) + "%";
  terminal_ << '\r' << text << std::flush;
  drawnLength_ = text.size();
  lastPercent_ = percent;
  lastDrawn_ = now;
}

}  // namespace mosaiku::cli
