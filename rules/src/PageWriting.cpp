/*
 * Saves a picture as a page file, with merged cells when a light tolerance is given and as a plain
 * table otherwise. Both writers report through one row callback, which records progress, tells the
 * caller and checks for a stop request.
 */
#include "mosaiku/rules/PageWriting.h"

#include "mosaiku/core/LightPage.h"

namespace mosaiku::rules {
namespace {

// Thrown from the row callback to leave the writer; the page file is then
// abandoned as on any failed write, so the previous page stays.
struct WritingStopped {};

}  // namespace

PageWriting::PageWriting(const Picture& picture, TableSettings settings,
                         std::optional<double> lightTolerance, std::filesystem::path path,
                         std::function<void(int)> rowWritten)
    : picture_(picture),
      settings_(settings),
      lightTolerance_(lightTolerance),
      path_(std::move(path)),
      rowWritten_(std::move(rowWritten)) {}

bool PageWriting::Write() {
  const RowProgress rowWritten = [this](int rowsWritten, int rowCount) {
    rowsWritten_ = rowsWritten;
    rowCount_ = rowCount;
    if (rowWritten_) {
      rowWritten_(rowsWritten);
    }
    // Checked after the counts are updated, so a stop takes effect at the next row reported.
    if (stopped_) {
      throw WritingStopped{};
    }
  };
  try {
    if (lightTolerance_) {
      const LightPageCount count =
          SaveLightPage(picture_, {settings_, *lightTolerance_}, path_, rowWritten);
      // Set only once saving has returned; a stopped run leaves written_ as it was.
      written_ = FactsOfLightPage(picture_.Width(), picture_.Height(), settings_, count);
    } else {
      SaveHtmlTable(picture_, settings_, path_, rowWritten);
      written_ = FactsOfPage(picture_.Width(), picture_.Height(), settings_);
    }
  } catch (const WritingStopped&) {
    return false;
  }
  return true;
}

double PageWriting::ShareWritten() const {
  // Read once, so the test and the division use the same value.
  const int rowCount = rowCount_;
  return rowCount > 0 ? static_cast<double>(rowsWritten_) / rowCount : 0.0;
}

}  // namespace mosaiku::rules
