// The main window's side of the page preview: the window made and placed, its
// acts handed to the model, and what the model shows in it.
// clang-format off
#include "mosaiku/win32/MainWindow.h"
// clang-format on

#include <memory>

namespace mosaiku::win32 {
PreviewWindow& MainWindow::PreviewToShow() {
  if (Preview() != nullptr) {
    return *preview_;
  }
  // Made hidden: the model gives a new preview its choices and its page
  // before it opens.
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
  return *preview_;
}

void MainWindow::OpenPreview() {
  PreviewWindow& preview = PreviewToShow();
  if (IsWindowVisible(preview.Handle())) {
    preview.Raise();
    return;
  }
  RECT frame{};
  GetWindowRect(window_, &frame);
  preview.OpenBeside(frame, TrackBarsOnScreen());
}

void MainWindow::ShowPreviewPage(std::shared_ptr<const PageCells> cells,
                                 const TableSettings& settings, const std::string& facts) {
  PreviewToShow().ShowPage(std::move(cells), settings, facts);
}

void MainWindow::ShowPreviewFacts(const std::string& facts) {
  PreviewToShow().ShowFacts(facts);
}

void MainWindow::ShowLightPageChoice(bool chosen, double tolerance) {
  PreviewToShow().ShowLightPageChoice(chosen, tolerance);
}

void MainWindow::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  PreviewToShow().ShowTransparencyChoice(transparency);
}

}  // namespace mosaiku::win32
