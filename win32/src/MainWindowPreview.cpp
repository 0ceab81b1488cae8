// The main window's side of the page preview: the window made and placed, its
// acts handed to the model, and what the model shows in it.
// clang-format off
#include "mosaiku/win32/MainWindow.h"
// clang-format on

#include <memory>

namespace mosaiku::win32 {
void MainWindow::OpenPreview() {
  if (Preview() != nullptr) {
    preview_->Raise();
    return;
  }
  preview_ = std::make_unique<PreviewWindow>(
      window_, platform_,
      PreviewWindow::Events{
          [this](TColor color) { model_->PictureProbed(color); },
          [this](bool chosen, double tolerance) { model_->LightPageChosen(chosen, tolerance); },
          [this](TransparencyPolicy transparency) { model_->TransparencyChosen(transparency); },
          [this] { model_->CopyPage(); },
          [this] {
            model_->PreviewClosed();
            PostMessageW(window_, kForgetPreview, 0, 0);
          }});
  RECT frame{};
  GetWindowRect(window_, &frame);
  preview_->OpenBeside(frame, TrackBarsOnScreen());
}

void MainWindow::ShowPreviewPage(std::shared_ptr<const PageCells> cells,
                                 const TableSettings& settings, const std::string& facts) {
  if (PreviewWindow* preview = Preview()) {
    preview->ShowPage(std::move(cells), settings, facts);
  }
}

void MainWindow::ShowPreviewFacts(const std::string& facts) {
  if (PreviewWindow* preview = Preview()) {
    preview->ShowFacts(facts);
  }
}

void MainWindow::ShowLightPageChoice(bool chosen, double tolerance) {
  if (PreviewWindow* preview = Preview()) {
    preview->ShowLightPageChoice(chosen, tolerance);
  }
}

void MainWindow::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  if (PreviewWindow* preview = Preview()) {
    preview->ShowTransparencyChoice(transparency);
  }
}

}  // namespace mosaiku::win32
