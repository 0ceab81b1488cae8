/*
 * Builds the preview window and carries the page's options in both directions. The Show methods
 * put outside state into the widgets without a signal, while the Announce methods read the widgets
 * after a user's edit and emit one signal with the whole choice. The canvas draws the page and
 * passes on the probed colours, and the zoom text is read back from it, so the canvas has to
 * change before the text is refreshed. The constructor ends by putting every option and the page
 * into an empty starting state.
 */
#include "PagePreview.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Utf8Text.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PreviewPlacement.h"
#include "mosaiku/rules/PreviewTexts.h"

namespace mosaiku::ui {

PagePreview::PagePreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(FromUtf8(rules::kPreviewCaption));
  resize(rules::kPreviewSize.width, rules::kPreviewSize.height);

  ActualSize = new QCheckBox(FromUtf8(rules::kActualSizeCaption), this);
  ActualSize->setToolTip(FromUtf8(rules::kActualSizeHint));
  LightPage = new QCheckBox(FromUtf8(rules::kLightPageCaption), this);
  LightPage->setToolTip(FromUtf8(rules::kLightPageHint));
  Tolerance = new QDoubleSpinBox(this);
  Tolerance->setRange(0, kLargestTolerance);
  Tolerance->setDecimals(rules::kToleranceDecimals);
  Tolerance->setSingleStep(rules::kToleranceStep);
  Tolerance->setKeyboardTracking(false);  // "2.3" is one change, not "2" then "2.3"
  Tolerance->setToolTip(FromUtf8(rules::kToleranceHint));
  auto* matteLabel = new QLabel(FromUtf8(rules::kMatteCaption), this);
  Matte = new QLineEdit(this);
  // The validator matches the whole text, so the pattern needs no anchors. A partial "#12F" can
  // still be typed, but it does not count as a finished edit.
  Matte->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")), Matte));
  Matte->setMaxLength(rules::kMatteLength);
  Matte->setFixedWidth(Matte->fontMetrics().horizontalAdvance(FromUtf8(rules::kWidestMatte)) + 4);
  const QString matteTip = FromUtf8(rules::kMatteHint);
  matteLabel->setToolTip(matteTip);
  Matte->setToolTip(matteTip);
  matteLabel->setBuddy(Matte);
  KeepTransparent = new QCheckBox(FromUtf8(rules::kKeepTransparentCaption), this);
  KeepTransparent->setToolTip(FromUtf8(rules::kKeepTransparentHint));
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
  // The action belongs to the window as well as to the menu, so Ctrl+C works while the menu is
  // closed.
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

  // Ctrl+1 and Ctrl+0 arrive here too, because they only set the check box. The zoom is set before
  // its text is read back.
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
  // These calls come last because they use the widgets, the canvas and the labels made above.
  ShowLightPageChoice(false, 0);
  ShowTransparencyChoice({});
  ShowPage(nullptr, {}, {});
}

void PagePreview::ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                           const QString& facts) {
  // The pointer has to be tested before the next statement moves it away and leaves it null.
  Status->setText(cells ? facts : FromUtf8(rules::kNoPhotoLoadedFacts));
  Canvas->ShowPage(std::move(cells), settings);
  ShowZoom();
}

void PagePreview::ShowFacts(const QString& facts) {
  Status->setText(facts);
}

void PagePreview::ShowLightPageChoice(bool chosen, double tolerance) {
  // Without the blockers, setChecked would announce the new check state with the old tolerance,
  // and setValue would then announce a second time. Both last until the method returns.
  const QSignalBlocker checkBoxQuiet(LightPage);
  const QSignalBlocker spinBoxQuiet(Tolerance);
  LightPage->setChecked(chosen);
  Tolerance->setValue(tolerance);
  // Set by hand, since the blocked toggled signal does not reach AnnounceLightPageChoice, which
  // does this for a user's click.
  Tolerance->setEnabled(chosen);
}

void PagePreview::ShowTransparencyChoice(TransparencyPolicy transparency) {
  const QSignalBlocker lineQuiet(Matte);
  const QSignalBlocker checkBoxQuiet(KeepTransparent);
  // Kept beside the text so that a later unfinished edit has a whole colour to fall back on.
  matte_ = transparency.matte;
  Matte->setText(FromUtf8(rules::MatteText(matte_)));
  KeepTransparent->setChecked(transparency.keepTransparent);
}

void PagePreview::AnnounceTransparencyChoice() {
  // The validator lets only a whole "#RRGGBB" end an edit; a colour still
  // being typed when the check box changes leaves the matte as it was.
  if (const std::optional<TColor> matte = rules::MatteOfText(Matte->text().toStdString())) {
    // If "#336699" was the last whole matte and the box now reads "#33", checking the box
    // announces #336699 with the new flag.
    matte_ = *matte;
  }
  emit TransparencyChosen({.matte = matte_, .keepTransparent = KeepTransparent->isChecked()});
}

void PagePreview::AnnounceLightPageChoice() {
  Tolerance->setEnabled(LightPage->isChecked());
  // A cleared check box still sends the tolerance, which the disabled spin box keeps for the next
  // time it is checked.
  emit LightPageChosen(LightPage->isChecked(), Tolerance->value());
}

// Has to run after whatever can change the scale: another page, the 1:1 switch or a resized
// canvas.
void PagePreview::ShowZoom() {
  if (!Canvas->ShowsPage()) {
    ZoomText->clear();
  } else if (Canvas->CurrentZoom() == PageCanvas::Zoom::ActualSize) {
    ZoomText->setText(FromUtf8(rules::kActualSizeZoomText));
  } else {
    // The share of page pixels per screen pixel, as the eye sees it.
    const double percent = 100 * Canvas->Scale() / Canvas->devicePixelRatioF();
    // A scale of 0.5 at a device pixel ratio of 2 gives 100 * 0.5 / 2 = 25 percent.
    ZoomText->setText(FromUtf8(rules::FittedZoomText(percent)));
  }
}

void PagePreview::keyPressEvent(QKeyEvent* event) {
  // The modifiers must be Ctrl alone, so Ctrl+Shift+1 goes on to the base class, as does a keypad
  // digit, which carries a modifier of its own.
  if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_1) {
    ActualSize->setChecked(true);
  } else if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_0) {
    ActualSize->setChecked(false);
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace mosaiku::ui
