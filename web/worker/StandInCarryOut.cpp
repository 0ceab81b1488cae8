// A stand-in for the form library's CarryOut while that library is not in
// the tree: loads, pages and light pages as the converter makes them, and no
// copy. Only the worker links it, and only where mosaiku_form is missing.
#include <exception>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/form/WorkOrder.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::form {
namespace {

RowProgress ProgressOf(WorkProgress& progress) {
  return [&progress](int rowsWritten, int rowCount) {
    progress.shareDone = rowCount > 0 ? double(rowsWritten) / rowCount : 1.0;
    if (progress.rowsDone) {
      progress.rowsDone(rowsWritten);
    }
  };
}

using Result = decltype(WorkOutcome::result);

struct StandIn {
  WorkProgress& progress;

  Result operator()(const LoadOrder& load) const {
    DecodeWatch watch;
    return LoadPictureFile(load.source.path, load.displayDepth, watch, load.transparency);
  }
  Result operator()(const ExportOrder& page) const {
    if (page.lightTolerance) {
      const LightSettings light{.table = page.settings, .Tolerance = *page.lightTolerance};
      const LightPageCount count =
          SaveLightPage(*page.picture, light, page.path, ProgressOf(progress));
      return FactsOfLightPage(page.picture->Width(), page.picture->Height(), page.settings, count);
    }
    SaveHtmlTable(*page.picture, page.settings, page.path, ProgressOf(progress));
    return FactsOfPage(page.picture->Width(), page.picture->Height(), page.settings);
  }
  Result operator()(const CopyOrder&) const { throw Error("Copying the page is not built yet"); }
  Result operator()(const LightPageOrder& light) const {
    return std::make_shared<const LightPageCells>(*light.picture, light.settings,
                                                  ProgressOf(progress));
  }
};

}  // namespace

WorkOutcome CarryOut(const WorkOrder& order, WorkProgress& progress) {
  WorkOutcome outcome;
  try {
    outcome.result = std::visit(StandIn{progress}, order);
    outcome.status = WorkOutcome::Status::Done;
  } catch (const std::exception& error) {
    outcome.status = WorkOutcome::Status::Failed;
    outcome.failure = error.what();
  }
  return outcome;
}

}  // namespace mosaiku::form
