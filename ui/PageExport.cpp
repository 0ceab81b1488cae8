/*
 * Runs one page export on a second thread while a progress dialog reads its share and can stop it;
 * the writing itself is done by writing_, whose false return becomes Cancelled.
 */
#include "PageExport.h"

#include "PathText.h"
#include "WorkWithProgress.h"

namespace mosaiku::ui {

// path_ is declared before writing_, so it is ready when ToPath reads it.
PageExport::PageExport(const Picture& picture, TableSettings settings,
                       std::optional<double> lightTolerance, QString path, Options options)
    : path_(std::move(path)),
      progressDelay_(options.progressDelay),
      writing_(picture, settings, lightTolerance, ToPath(path_), std::move(options.rowWritten)) {}

PageExport::Outcome PageExport::Run(QWidget* dialogOwner) {
  bool written = false;
  const WorkProgress progress{QStringLiteral("Writing %1").arg(path_), progressDelay_,
                              [this] { return writing_.ShareWritten(); }, [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] { written = writing_.Write(); });
  return written ? Outcome::Written : Outcome::Cancelled;
}

}  // namespace mosaiku::ui
