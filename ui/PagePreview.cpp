#include "PagePreview.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "Utf8Text.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::ui {

PagePreview::PagePreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("页面预览"));
  resize(760, 560);

  ActualSize = new QCheckBox(QStringLiteral("1:1 (Ctrl+1)"), this);
  ActualSize->setToolTip(
      QStringLiteral("Ctrl+1: one page pixel on every screen pixel, scrolled with the scroll "
                     "bars, the wheel and the arrow keys\nCtrl+0: the whole page fitted to the "
                     "window"));
  LightPage = new QCheckBox(QStringLiteral("轻量页面"), this);
  LightPage->setToolTip(
      QStringLiteral("The light page: the same picture in far less markup, so browsers draw it "
                     "sooner.\nWhile checked, the convert button writes it and the facts below "
                     "count its <td> elements."));
  Tolerance = new QDoubleSpinBox(this);
  Tolerance->setRange(0, kLargestTolerance);
  Tolerance->setDecimals(1);
  Tolerance->setSingleStep(0.1);
  Tolerance->setKeyboardTracking(false);  // "2.3" is one change, not "2" then "2.3"
  Tolerance->setToolTip(
      QStringLiteral("Colour tolerance (CIEDE2000): neighbouring cells within it of their mean "
                     "merge into one cell.\n0 keeps every colour; 2.3 is about the smallest "
                     "difference the eye notices."));
  auto* matteLabel = new QLabel(QStringLiteral("Matte"), this);
  Matte = new QLineEdit(this);
  Matte->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")), Matte));
  Matte->setMaxLength(7);
  Matte->setFixedWidth(Matte->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDD")) + 4);
  const QString matteTip = QStringLiteral(
      "What transparent and half-transparent pixels of a PNG, WebP or HEIF photo are laid "
      "over, as #RRGGBB (#FFFFFF: the page's white).\nThe photo is loaded again with it.");
  matteLabel->setToolTip(matteTip);
  Matte->setToolTip(matteTip);
  matteLabel->setBuddy(Matte);
  KeepTransparent = new QCheckBox(QStringLiteral("Keep transparent"), this);
  KeepTransparent->setToolTip(
      QStringLiteral("Cells whose pixel is fully transparent get no colour, so whatever is behind "
                     "the table shows (drawn here over a checkerboard).\nThe copied page always "
                     "uses the matte: mail clients draw cells without a colour poorly."));
  Options = new QHBoxLayout;
  // Spaced narrowly: the row fits a preview beside the main window on an
  // 800-pixel screen.
  Options->addWidget(ActualSize);
  Options->addSpacing(8);
  Options->addWidget(LightPage);
  Options->addWidget(Tolerance);
  Options->addSpacing(4);
  Options->addWidget(matteLabel);
  Options->addWidget(Matte);
  Options->addWidget(KeepTransparent);
  Options->addStretch();

  Canvas = new PageCanvas(this);
  Status = new QLabel(this);
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ZoomText = new QLabel(this);
  ZoomText->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* statusLine = new QHBoxLayout;
  statusLine->addWidget(Status, 1);
  statusLine->addWidget(ZoomText);

  CopyPage = new QAction(FromUtf8(rules::kCopyPageEntry), this);
  CopyPage->setShortcut(QKeySequence::Copy);
  CopyPage->setShortcutContext(Qt::WindowShortcut);
  addAction(CopyPage);
  CanvasMenu = new QMenu(this);
  CanvasMenu->addAction(CopyPage);
  Canvas->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Canvas, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { CanvasMenu->popup(Canvas->mapToGlobal(at)); });
  connect(CopyPage, &QAction::triggered, this, &PagePreview::CopyRequested);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(Options);
  layout->addWidget(Canvas, 1);
  layout->addLayout(statusLine);

  connect(ActualSize, &QCheckBox::toggled, this, [this](bool actualSize) {
    Canvas->SetZoom(actualSize ? PageCanvas::Zoom::ActualSize : PageCanvas::Zoom::Fit);
    ShowZoom();
  });
  connect(LightPage, &QCheckBox::toggled, this, &PagePreview::AnnounceLightPageChoice);
  connect(Tolerance, &QDoubleSpinBox::valueChanged, this, &PagePreview::AnnounceLightPageChoice);
  connect(Matte, &QLineEdit::editingFinished, this, &PagePreview::AnnounceTransparencyChoice);
  connect(KeepTransparent, &QCheckBox::toggled, this, &PagePreview::AnnounceTransparencyChoice);
  connect(Canvas, &PageCanvas::ColorProbed, this, &PagePreview::ColorProbed);
  connect(Canvas, &PageCanvas::Resized, this, &PagePreview::ShowZoom);
  setFocusProxy(Canvas);
  ShowLightPageChoice(false, 0);
  ShowTransparencyChoice({});
  ShowPage(nullptr, {}, {});
}

void PagePreview::ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                           const QString& facts) {
  Status->setText(cells ? facts : QStringLiteral("No photo loaded."));
  Canvas->ShowPage(std::move(cells), settings);
  ShowZoom();
}

void PagePreview::ShowFacts(const QString& facts) {
  Status->setText(facts);
}

void PagePreview::ShowLightPageChoice(bool chosen, double tolerance) {
  const QSignalBlocker checkBoxQuiet(LightPage);
  const QSignalBlocker spinBoxQuiet(Tolerance);
  LightPage->setChecked(chosen);
  Tolerance->setValue(tolerance);
  Tolerance->setEnabled(chosen);
}

void PagePreview::ShowTransparencyChoice(TransparencyPolicy transparency) {
  const QSignalBlocker lineQuiet(Matte);
  const QSignalBlocker checkBoxQuiet(KeepTransparent);
  matte_ = transparency.matte;
  Matte->setText(QStringLiteral("#%1%2%3")
                     .arg(RedOf(matte_), 2, 16, QLatin1Char('0'))
                     .arg(GreenOf(matte_), 2, 16, QLatin1Char('0'))
                     .arg(BlueOf(matte_), 2, 16, QLatin1Char('0'))
                     .toUpper());
  KeepTransparent->setChecked(transparency.keepTransparent);
}

void PagePreview::AnnounceTransparencyChoice() {
  // The validator lets only a whole "#RRGGBB" end an edit; a colour still
  // being typed when the check box changes leaves the matte as it was.
  if (Matte->hasAcceptableInput()) {
    const unsigned rgb = Matte->text().mid(1).toUInt(nullptr, 16);
    matte_ = MakeColor(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb));
  }
  emit TransparencyChosen({.matte = matte_, .keepTransparent = KeepTransparent->isChecked()});
}

void PagePreview::AnnounceLightPageChoice() {
  Tolerance->setEnabled(LightPage->isChecked());
  emit LightPageChosen(LightPage->isChecked(), Tolerance->value());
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
