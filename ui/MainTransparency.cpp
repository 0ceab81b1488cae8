// The main window's side of transparency: the matte and the choice to keep
// fully transparent pixels, made in the page preview and applied by a load.
#include <QScopeGuard>

#include "Main.h"

namespace mosaiku::ui {

void TMainFrm::ChooseTransparency(TransparencyPolicy transparency) {
  // Whatever the outcome (chosen, or stopped by other work or a failed or
  // cancelled load), the preview shows the transparency the picture has, its
  // colour in capitals.
  const auto showChoice = qScopeGuard([&] {
    if (preview_ != nullptr) {
      preview_->ShowTransparencyChoice(transparency_);
    }
  });
  if (transparency == transparency_ || WorkRunning()) {
    return;
  }
  if (Loaded && !LoadWith(loadedSource_, transparency)) {
    return;
  }
  transparency_ = transparency;
}

}  // namespace mosaiku::ui
