#include "PagePreview.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

#include "PageFactsText.h"

namespace mosaiku::ui {

PagePreview::PagePreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("页面预览"));
  resize(760, 560);

  ActualSize = new QCheckBox(QStringLiteral("1:1 (Ctrl+1)"), this);
  ActualSize->setToolTip(
      QStringLiteral("Ctrl+1: one page pixel on every screen pixel, scrolled with the scroll "
                     "bars, the wheel and the arrow keys\nCtrl+0: the whole page fitted to the "
                     "window"));
  Options = new QHBoxLayout;
  Options->addWidget(ActualSize);
  Options->addStretch();

  Canvas = new PageCanvas(this);
  Status = new QLabel(this);
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ZoomText = new QLabel(this);
  ZoomText->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* statusLine = new QHBoxLayout;
  statusLine->addWidget(Status, 1);
  statusLine->addWidget(ZoomText);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(Options);
  layout->addWidget(Canvas, 1);
  layout->addLayout(statusLine);

  connect(ActualSize, &QCheckBox::toggled, this, [this](bool actualSize) {
    Canvas->SetZoom(actualSize ? PageCanvas::Zoom::ActualSize : PageCanvas::Zoom::Fit);
    ShowZoom();
  });
  connect(Canvas, &PageCanvas::ColorProbed, this, &PagePreview::ColorProbed);
  connect(Canvas, &PageCanvas::Resized, this, &PagePreview::ShowZoom);
  setFocusProxy(Canvas);
  ShowPage(nullptr, {});
}

void PagePreview::ShowPage(const Picture* picture, const TableSettings& settings) {
  Canvas->ShowPage(picture, settings);
  // The words of the convert button's tooltip, so both tell the same page.
  Status->setText(picture != nullptr
                      ? PageFactsToolTip(picture->Width(), picture->Height(), settings)
                      : QStringLiteral("No photo loaded."));
  ShowZoom();
}

void PagePreview::ShowZoom() {
  if (!Canvas->ShowsPage()) {
    ZoomText->clear();
  } else if (Canvas->CurrentZoom() == PageCanvas::Zoom::ActualSize) {
    ZoomText->setText(QStringLiteral("1:1"));
  } else {
    // The share of page pixels per screen pixel, as the eye sees it.
    const double percent = 100 * Canvas->Scale() / Canvas->devicePixelRatioF();
    ZoomText->setText(QStringLiteral("%1%").arg(
        percent < 10 ? QString::number(percent, 'f', 1) : QString::number(std::lround(percent))));
  }
}

void PagePreview::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_1) {
    ActualSize->setChecked(true);
  } else if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_0) {
    ActualSize->setChecked(false);
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace mosaiku::ui
