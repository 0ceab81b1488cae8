/*
 * Writes the page as work handed to RunWithProgress, which is also given a way to read the share
 * done and a way to cancel. The two sides meet in atomics: the row callback stores the counts and
 * reads cancelled_, while the progress reader loads the counts and Cancel sets the flag. A
 * cancelled export leaves the writer as an exception, which Run turns into an outcome.
 */
#include "PageExport.h"

#include "PathText.h"
#include "WorkWithProgress.h"
#include "mosaiku/core/LightPage.h"

namespace mosaiku::ui {
namespace {

// Thrown from the row callback to stop the writer; the page file is then
// abandoned as on any failed write, so the previous page stays.
struct ExportCancelled {};

}  // namespace

PageExport::PageExport(const Picture& picture, TableSettings settings,
                       std::optional<double> lightTolerance, QString path, Options options)
    : picture_(picture),
      settings_(settings),
      lightTolerance_(lightTolerance),
      path_(std::move(path)),
      options_(std::move(options)) {}

PageExport::Outcome PageExport::Run(QWidget* dialogOwner) {
  bool stopped = false;
  const WorkProgress progress{QStringLiteral("Writing %1").arg(path_), options_.progressDelay,
                              [this] {
                                // rowCount_ is 0 until the first row callback, so the share stays
                                // 0.0 until then; 30 rows of 120 give 0.25.
                                const int rowCount = rowCount_;
                                return rowCount > 0 ? double(rowsWritten_) / rowCount : 0.0;
                              },
                              [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] {
    const RowProgress rowWritten = [this](int rowsWritten, int rowCount) {
      rowsWritten_ = rowsWritten;
      rowCount_ = rowCount;
      if (options_.rowWritten) {
        options_.rowWritten(rowsWritten);
      }
      // Cancelling is noticed only here, so a Cancel after the last callback goes unseen and the
      // outcome is Written.
      if (cancelled_) {
        throw ExportCancelled{};
      }
    };
    try {
      if (lightTolerance_) {
        const LightPageCount count =
            SaveLightPage(picture_, {settings_, *lightTolerance_}, ToPath(path_), rowWritten);
        written_ = FactsOfLightPage(picture_.Width(), picture_.Height(), settings_, count);
      } else {
        SaveHtmlTable(picture_, settings_, ToPath(path_), rowWritten);
        written_ = FactsOfPage(picture_.Width(), picture_.Height(), settings_);
      }
    } catch (const ExportCancelled&) {
      stopped = true;
    }
  });
  return stopped ? Outcome::Cancelled : Outcome::Written;
}

}  // namespace mosaiku::ui
