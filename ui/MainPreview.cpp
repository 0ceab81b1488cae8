// The main window's side of the page preview: the window made, placed beside
// the main window, and fed what the model shows in it.
#include <QScreen>

#include "Main.h"
#include "PreviewWindowPlace.h"
#include "Utf8Text.h"

namespace mosaiku::ui {

PagePreview* TMainFrm::Preview() {
  // The preview deletes itself on closing, which clears this QPointer, so the next call after a
  // close makes and connects a new window.
  if (preview_ == nullptr) {
    preview_ = new PagePreview(this);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview_, &PagePreview::ColorProbed, this,
            [this](TColor color) { model_->PictureProbed(color); });
    connect(preview_, &PagePreview::LightPageChosen, this,
            [this](bool chosen, double tolerance) { model_->LightPageChosen(chosen, tolerance); });
    connect(preview_, &PagePreview::TransparencyChosen, this,
            [this](TransparencyPolicy transparency) { model_->TransparencyChosen(transparency); });
    connect(preview_, &PagePreview::CopyRequested, this, [this] { model_->CopyPage(); });
    // QObject emits this after clearing its QPointers, so preview_ is already null when the model
    // hears of the closing.
    connect(preview_, &QObject::destroyed, this, [this] { model_->PreviewClosed(); });
    placePreview_ = true;
  }
  return preview_;
}

void TMainFrm::OpenPreview() {
  PagePreview* preview = Preview();
  // The model's other calls can make the preview before it is opened, so the placing waits for the
  // first opening. Later openings leave the window where the user moved it.
  if (placePreview_) {
    placePreview_ = false;
    PlacePreviewBeside();
  }
  preview->show();
  preview->raise();
  preview->activateWindow();
}

void TMainFrm::ShowPreviewPage(std::shared_ptr<const PageCells> cells,
                               const TableSettings& settings, const std::string& facts) {
  Preview()->ShowPage(std::move(cells), settings, FromUtf8(facts));
}

void TMainFrm::ShowPreviewFacts(const std::string& facts) {
  Preview()->ShowFacts(FromUtf8(facts));
}

void TMainFrm::ShowLightPageChoice(bool chosen, double tolerance) {
  Preview()->ShowLightPageChoice(chosen, tolerance);
}

void TMainFrm::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  Preview()->ShowTransparencyChoice(transparency);
}

void TMainFrm::PlacePreviewBeside() {
  // The preview has no frame before it is shown: the window manager gives it
  // the main window's.
  const QSize decoration = frameGeometry().size() - size();
  // A null rectangle adds nothing to a union, so this ends as the smallest one around the three
  // bars, in screen coordinates like the other rectangles passed below.
  QRect trackBars;
  for (const QSlider* bar : {tbCellSize, TrackBar2, TrackBar3}) {
    trackBars |= QRect(mapToGlobal(bar->pos()), bar->size());
  }
  // The place is worked out with frames included. If the main window is 800x600 inside an 816x639
  // frame, the decoration is 16x39, and a 500x400 preview is entered as 516x439.
  const QRect frame = PreviewWindowFrame(frameGeometry(), preview_->size() + decoration,
                                         screen()->availableGeometry(), trackBars);
  // resize takes the size without the frame, so the decoration comes off again, while move takes
  // the frame's own corner.
  preview_->resize(frame.size() - decoration);
  preview_->move(frame.topLeft());
}

}  // namespace mosaiku::ui
