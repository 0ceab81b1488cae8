#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku::rules {

// One export of a window's page, run on a thread of the window's own while its
// event loop goes on: the page of today, or the light page at a tolerance, its
// share written for a progress bar, and a stop that any thread may ask for.
// The picture must stay as it is until Write returns.
class PageWriting {
 public:
  // `rowWritten`, if given, is called on the writing thread after every table row.
  PageWriting(const Picture& picture, TableSettings settings, std::optional<double> lightTolerance,
              std::filesystem::path path, std::function<void(int rowsWritten)> rowWritten = {});

  // Writes the page, replacing the one there once it is whole. False when it
  // was stopped: the previous page then stays as it was. Throws the write's error.
  bool Write();
  // What the page written holds (a light page's cells are known once written).
  const PageFacts& Written() const { return written_; }
  // The share of the table's rows written so far, 0 to 1.
  double ShareWritten() const;
  // Asks the writing to stop after its current row.
  void Stop() noexcept { stopped_ = true; }

 private:
  const Picture& picture_;
  const TableSettings settings_;
  const std::optional<double> lightTolerance_;
  const std::filesystem::path path_;
  const std::function<void(int)> rowWritten_;
  std::atomic<bool> stopped_{false};
  std::atomic<int> rowsWritten_{0};
  std::atomic<int> rowCount_{0};
  PageFacts written_;
};

}  // namespace mosaiku::rules
