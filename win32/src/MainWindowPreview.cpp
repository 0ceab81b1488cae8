// The main window's side of the page preview: how it opens and what it is fed.
// clang-format off
#include "mosaiku/win32/MainWindow.h"
// clang-format on

#include <memory>

#include "PictureView.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::win32 {

void MainWindow::OpenPagePreview() {
  if (Preview() != nullptr) {
    preview_->Raise();
    return;
  }
  preview_ = std::make_unique<PreviewWindow>(
      window_, platform_,
      PreviewWindow::Events{[this](TColor color) { Guarded([&] { ShowProbedColor(color); }); },
                            [this](bool chosen, double tolerance) {
                              Guarded([&] {
                                lightPageChosen_ = chosen;
                                lightTolerance_ = tolerance;
                                if (PreviewWindow* preview = Preview()) {
                                  preview->ShowLightPageChoice(chosen, tolerance);
                                }
                              });
                            },
                            [this](TransparencyPolicy transparency) {
                              Guarded([&] {
                                transparency_ = transparency;
                                if (PreviewWindow* preview = Preview()) {
                                  preview->ShowTransparencyChoice(transparency_);
                                }
                              });
                            },
                            [this] { Guarded([this] { CopyPage(); }); },
                            [this] { PostMessageW(window_, kForgetPreviewMessage, 0, 0); }});
  preview_->ShowLightPageChoice(lightPageChosen_, lightTolerance_);
  preview_->ShowTransparencyChoice(transparency_);
  ShowPageInPreview();
  RECT frame{};
  GetWindowRect(window_, &frame);
  preview_->OpenBeside(frame, TrackBarsOnScreen());
}

RECT MainWindow::TrackBarsOnScreen() const {
  RECT bars{};
  for (const ControlId id : {kCellSizeTrackBar, kSpacingTrackBar, kPaddingTrackBar}) {
    RECT bar{};
    GetWindowRect(Control(id), &bar);
    UnionRect(&bars, &bars, &bar);
  }
  return bars;
}

void MainWindow::ShowPageInPreview() {
  PreviewWindow* preview = Preview();
  if (preview == nullptr) {
    return;
  }
  if (!loaded_) {
    preview->ShowPage(nullptr, {}, {});
    return;
  }
  const Picture& picture = CurrentPicture();
  const TableSettings settings = CurrentSettings();
  preview->ShowPage(std::make_shared<SampledCells>(picture, settings.CellSize), settings,
                    rules::PageFactsToolTip(picture.Width(), picture.Height(), settings));
}

}  // namespace mosaiku::win32
