// The main window's side of the page preview: how it opens and what it is fed.
#include <QScreen>

#include "ErrorBox.h"
#include "Main.h"
#include "PreviewWindowPlace.h"
#include "Utf8Text.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PictureBoxMenu.h"

namespace mosaiku::ui {

void TMainFrm::ConnectPagePreview() {
  Image1Menu = new QMenu(this);
  PagePreviewAction = new QAction(FromUtf8(rules::kPagePreviewEntry), this);
  connect(PagePreviewAction, &QAction::triggered, this,
          [this] { RunGuarded(platform_, this, [this] { OpenPagePreview(); }); });
  // The load button's own click, so the menu loads only when the button could.
  LoadPictureAction = new QAction(btLoad->text(), this);
  connect(LoadPictureAction, &QAction::triggered, btLoad, &QPushButton::click);
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Shown without waiting, so the press under it has probed as every press does.
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { Image1Menu->popup(Image1->mapToGlobal(at)); });
  connect(Image1, &PictureBox::DoubleClicked, this,
          [this] { RunGuarded(platform_, this, [this] { Image1DblClick(); }); });
  btConvertToHtml->setToolTip(FromUtf8(rules::PagePreviewHint()));
}

void TMainFrm::Image1DblClick() {
  OpenPagePreview();
}

void TMainFrm::OpenPagePreview() {
  if (preview_ == nullptr) {
    preview_ = new PagePreview(this);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview_, &PagePreview::ColorProbed, this,
            [this](TColor color) { RunGuarded(platform_, this, [&] { ShowProbedColor(color); }); });
    preview_->ShowLightPageChoice(lightPageChosen_, lightTolerance_);
    connect(preview_, &PagePreview::LightPageChosen, this, [this](bool chosen, double tolerance) {
      RunGuarded(platform_, this, [&] { ChooseLightPage(chosen, tolerance); });
    });
    preview_->ShowTransparencyChoice(transparency_);
    connect(preview_, &PagePreview::TransparencyChosen, this,
            [this](TransparencyPolicy transparency) {
              RunGuarded(platform_, this, [&] { ChooseTransparency(transparency); });
            });
    connect(preview_, &PagePreview::CopyRequested, this,
            [this] { RunGuarded(platform_, this, [this] { CopyPage(); }); });
    ShowPageFacts();
    PlacePreviewBeside();
  }
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void TMainFrm::PlacePreviewBeside() {
  // The preview has no frame before it is shown: the window manager gives it
  // the main window's.
  const QSize decoration = frameGeometry().size() - size();
  QRect trackBars;
  for (const QSlider* bar : {tbCellSize, TrackBar2, TrackBar3}) {
    trackBars |= QRect(mapToGlobal(bar->pos()), bar->size());
  }
  const QRect frame = PreviewWindowFrame(frameGeometry(), preview_->size() + decoration,
                                         screen()->availableGeometry(), trackBars);
  preview_->resize(frame.size() - decoration);
  preview_->move(frame.topLeft());
}

void TMainFrm::ShowPageInPreview(const QString& facts) {
  if (preview_ == nullptr) {
    return;
  }
  const TableSettings settings = CurrentSettings();
  std::shared_ptr<const PageCells> cells = CurrentLightPage();
  // Until the light page is made, the page of today stands in for it: at
  // tolerance 0 the two are drawn alike.
  if (cells == nullptr) {
    cells = std::make_shared<SampledCells>(Image1->CurrentPicture(), settings.CellSize);
  }
  preview_->ShowPage(std::move(cells), settings, facts);
}

}  // namespace mosaiku::ui
