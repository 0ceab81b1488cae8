/*
 * Keeps one tally and one progress line for a batch whose photos finish on several threads.
 * Written, Failed and Notice each hold the mutex for their whole step, so one photo's message
 * cannot mix with another's. A message wipes the line, prints, then draws the line again below
 * itself. Wipe and Draw take no lock themselves and rely on the caller holding it. Once a signal
 * is ending the program, further outcomes and notices are dropped.
 */
#include "mosaiku/cli/BatchReport.h"

#include "mosaiku/cli/CommandLine.h"
#include "mosaiku/core/Interruption.h"
#include "mosaiku/core/MessageText.h"

namespace mosaiku::cli {

std::string BatchProgressText(std::size_t done, std::size_t photoCount, std::size_t failed) {
  std::string text = std::to_string(done) + "/" + std::to_string(photoCount) + " photos";
  if (failed > 0) {
    text += ", " + std::to_string(failed) + " failed";
  }
  return text;
}

BatchReport::BatchReport(std::ostream& errors, std::size_t photoCount, bool showProgress)
    : errors_(errors), photoCount_(photoCount), showProgress_(showProgress) {
  std::lock_guard lock(mutex_);
  Draw();
}

BatchReport::~BatchReport() {
  std::lock_guard lock(mutex_);
  Wipe();
}

void BatchReport::Written() {
  std::lock_guard lock(mutex_);
  if (EndingBySignal()) {
    return;
  }
  ++written_;
  Draw();
}

void BatchReport::Failed(std::string_view input, std::string_view message) {
  std::lock_guard lock(mutex_);
  if (EndingBySignal()) {
    return;  // most likely its hidden page was just removed under it
  }
  ++failed_;
  Wipe();
  errors_ << kProgramName << ": " << input << ": " << WithFullStop(message) << "\n";
  Draw();
}

// Adds no line end, unlike Failed: the text must bring its own, or the progress line would
// overwrite it.
void BatchReport::Notice(std::string_view input, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (EndingBySignal()) {
    return;
  }
  Wipe();
  errors_ << kProgramName << ": " << input << ": " << text << std::flush;
  Draw();
}

bool BatchReport::AnyFailed() const {
  std::lock_guard lock(mutex_);
  return failed_ > 0;
}

void BatchReport::Wipe() {
  if (drawnLength_ > 0) {
    errors_ << '\r' << std::string(drawnLength_, ' ') << '\r';
    drawnLength_ = 0;
  }
  errors_ << std::flush;
}

void BatchReport::Draw() {
  if (!showProgress_) {
    errors_ << std::flush;
    return;
  }
  const std::string text = BatchProgressText(written_ + failed_, photoCount_, failed_);
  // Overwrites without wiping first: the counts only grow, so the new text is never shorter than
  // the old ("9/12 photos", then "10/12 photos").
  errors_ << '\r' << text << std::flush;
  drawnLength_ = text.size();
}

}  // namespace mosaiku::cli
