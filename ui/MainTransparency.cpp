// The main window's side of transparency: the matte and the choice to keep
// fully transparent pixels, made in the page preview and applied by a load.
#include <QScopeGuard>

#include "Main.h"

namespace mosaiku::ui {

void TMainFrm::ChooseTransparency(TransparencyPolicy transparency) {
  bool chosen = false;
  // Whatever stops the choice (other work, a failed or cancelled load), the
  // preview shows the transparency the picture has.
  const auto showChoice = qScopeGuard([&] {
    if (!chosen && preview_ != nullptr) {
      preview_->ShowTransparencyChoice(transparency_);
    }
  });
  if (transparency == transparency_ || WorkRunning()) {
    return;
  }
  if (Loaded && !LoadWith(loadedPath_, transparency)) {
    return;
  }
  transparency_ = transparency;
  chosen = true;
}

}  // namespace mosaiku::ui
