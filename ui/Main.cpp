#include "Main.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "DroppedFile.h"
#include "ErrorBox.h"
#include "PathText.h"
#include "StartupPicture.h"
#include "Utf8Text.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::ui {
namespace {

using rules::FormControl;
using rules::FormRow;

QRect PlaceOf(FormControl control) {
  const rules::FormRect place = FormRow(control).place;
  return {place.left, place.top, place.width, place.height};
}

QString CaptionOf(FormControl control) {
  return FromUtf8(FormRow(control).caption);
}

// The form's "MS Sans Serif" at 8 points (11 pixels). Where that face is
// missing, WenQuanYi Micro Hei stands in: it comes with the program's packages
// and holds the glyphs of the Chinese captions. It is wider than the original
// face, so a stand-in is drawn at 10 pixels, where "Green=255" takes 49 of its
// fixed-size label's 53 pixels as on the original form (at 11 it would clip).
QFont FormFont() {
  const QString face = FromUtf8(rules::kFormFontFace);
  QFont::insertSubstitutions(
      face, {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback"),
             QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  QFont font(face);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(rules::kFormFontPixels);
  if (QFontInfo(font).family() != face) {
    font.setPixelSize(rules::kFormFontPixels - 1);
  }
  return font;
}

QLabel* FixedLabel(FormControl control, QWidget* parent) {
  auto* label = new QLabel(CaptionOf(control), parent);
  label->setGeometry(PlaceOf(control));
  label->setFixedSize(PlaceOf(control).size());
  return label;
}

QPushButton* Button(FormControl control, QWidget* parent) {
  auto* button = new QPushButton(CaptionOf(control), parent);
  button->setGeometry(PlaceOf(control));
  return button;
}

// A horizontal track bar with its range, steps and ticks below, at its minimum.
QSlider* TrackBar(FormControl control, QWidget* parent) {
  const rules::TrackBarRange range = FormRow(control).range;
  auto* trackBar = new QSlider(Qt::Horizontal, parent);
  trackBar->setGeometry(PlaceOf(control));
  trackBar->setRange(range.minimum, range.maximum);
  trackBar->setValue(range.minimum);
  trackBar->setSingleStep(range.lineStep);
  trackBar->setPageStep(range.pageStep);
  trackBar->setTickPosition(QSlider::TicksBelow);
  trackBar->setTickInterval(range.tickEvery);
  return trackBar;
}

}  // namespace

TMainFrm::TMainFrm(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform) {
  setWindowTitle(FromUtf8(rules::kWindowCaption));
  setFixedSize(rules::kFormWidth, rules::kFormHeight);
  setFont(FormFont());
  setAcceptDrops(true);

  CreateControls();
  model_ = std::make_unique<form::FormModel>(*this);
  ConnectHandlers();
  Image1->SetPicture(DecodeStartupPicture(platform_.DisplayDepth()));
  Timer1->start();
}

TMainFrm::~TMainFrm() {
  // The preview is a window of its own, fed by the model that goes now.
  delete preview_;
}

void TMainFrm::CreateControls() {
  // Made in the table's order, which is also how they stack.
  Shape1 = new ColorSwatch(this);
  Shape1->setGeometry(PlaceOf(FormControl::Swatch));
  Shape1->setToolTip(FromUtf8(rules::kSwatchHint));
  Shape1->setToolTipDuration(2500);

  Label1 = FixedLabel(FormControl::RedLabel, this);
  Label3 = FixedLabel(FormControl::GreenLabel, this);
  Label2 = FixedLabel(FormControl::BlueLabel, this);
  btLoad = Button(FormControl::LoadButton, this);
  lbCellSize = FixedLabel(FormControl::CellSizeLabel, this);
  tbCellSize = TrackBar(FormControl::CellSizeTrackBar, this);
  Label5 = FixedLabel(FormControl::SpacingLabel, this);
  TrackBar2 = TrackBar(FormControl::SpacingTrackBar, this);
  Label6 = FixedLabel(FormControl::PaddingLabel, this);
  TrackBar3 = TrackBar(FormControl::PaddingTrackBar, this);
  btConvertToHtml = Button(FormControl::ConvertButton, this);
  Button1 = Button(FormControl::AboutButton, this);

  Image1 = new PictureBox(this);
  Image1->setGeometry(PlaceOf(FormControl::PictureBox));

  StatusBar1 = new StatusBar(rules::kFirstStatusPanelWidth, this);
  StatusBar1->setGeometry(PlaceOf(FormControl::StatusBar));
  StatusBar1->SetPanelText(0, CaptionOf(FormControl::StatusBar));

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);

  const std::vector<FormControl> tabOrder = rules::TabOrder();
  for (std::size_t i = 1; i < tabOrder.size(); ++i) {
    setTabOrder(FormWidget(tabOrder[i - 1]), FormWidget(tabOrder[i]));
  }
  FormWidget(tabOrder.front())->setFocus();
}

QWidget* TMainFrm::FormWidget(rules::FormControl control) const {
  switch (control) {
    case FormControl::Swatch:
      return Shape1;
    case FormControl::RedLabel:
      return Label1;
    case FormControl::GreenLabel:
      return Label3;
    case FormControl::BlueLabel:
      return Label2;
    case FormControl::LoadButton:
      return btLoad;
    case FormControl::CellSizeLabel:
      return lbCellSize;
    case FormControl::CellSizeTrackBar:
      return tbCellSize;
    case FormControl::SpacingLabel:
      return Label5;
    case FormControl::SpacingTrackBar:
      return TrackBar2;
    case FormControl::PaddingLabel:
      return Label6;
    case FormControl::PaddingTrackBar:
      return TrackBar3;
    case FormControl::ConvertButton:
      return btConvertToHtml;
    case FormControl::AboutButton:
      return Button1;
    case FormControl::PictureBox:
      return Image1;
    case FormControl::StatusBar:
      return StatusBar1;
  }
  return nullptr;
}

void TMainFrm::ConnectHandlers() {
  connect(btLoad, &QPushButton::clicked, this, [this] { btLoadClick(); });
  connect(btConvertToHtml, &QPushButton::clicked, this, [this] { btConvertToHtmlClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // A track bar notifies on every step and again when the action ends, even
  // if the position stayed; each tells the model the current position.
  const auto connectTrackBar = [this](QSlider* trackBar, FormControl control) {
    const auto moved = [this, trackBar, control] {
      model_->TrackBarMoved(control, trackBar->value());
    };
    connect(trackBar, &QSlider::valueChanged, this, moved);
    connect(trackBar, &QSlider::sliderReleased, this, moved);
    // An action is announced before it moves the position (and also when it
    // cannot, at an end): queued, the model hears where the action left it.
    connect(trackBar, &QSlider::actionTriggered, this, moved, Qt::QueuedConnection);
  };
  connectTrackBar(tbCellSize, FormControl::CellSizeTrackBar);
  connectTrackBar(TrackBar2, FormControl::SpacingTrackBar);
  connectTrackBar(TrackBar3, FormControl::PaddingTrackBar);

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Image1, &PictureBox::MouseDown, this,
          [this](Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 qreal x, qreal y) { Image1MouseDown(button, buttons, modifiers, x, y); });
  connect(Image1, &PictureBox::MouseMove, this,
          [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y) {
            Image1MouseMove(buttons, modifiers, x, y);
          });
  connect(Image1, &PictureBox::DoubleClicked, this, [this] { Image1DblClick(); });
  ConnectMenu();
}

void TMainFrm::ConnectMenu() {
  const auto action = [this](std::string_view text, auto act) {
    auto* made = new QAction(FromUtf8(text), this);
    connect(made, &QAction::triggered, this, act);
    return made;
  };
  using rules::PictureBoxEntry;
  PagePreviewAction = action(rules::PictureBoxEntryText(PictureBoxEntry::PagePreview),
                             [this] { model_->MenuChosen(PictureBoxEntry::PagePreview); });
  // The load button's own click, so the menu loads only when the button could.
  LoadPictureAction =
      action(rules::PictureBoxEntryText(PictureBoxEntry::LoadPicture), [this] { btLoad->click(); });
  CopyPageAction = action(rules::PictureBoxEntryText(PictureBoxEntry::CopyPage),
                          [this] { model_->MenuChosen(PictureBoxEntry::CopyPage); });
  PastePictureAction = action(rules::PictureBoxEntryText(PictureBoxEntry::PastePicture),
                              [this] { model_->MenuChosen(PictureBoxEntry::PastePicture); });
  // Ctrl+C and Ctrl+V anywhere in the window.
  CopyPageAction->setShortcut(QKeySequence::Copy);
  PastePictureAction->setShortcut(QKeySequence::Paste);
  for (QAction* keyed : {CopyPageAction, PastePictureAction}) {
    keyed->setShortcutContext(Qt::WindowShortcut);
    addAction(keyed);
  }
  Image1Menu = new QMenu(this);
  for (const PictureBoxEntry entry : rules::kPictureBoxMenu) {
    switch (entry) {
      case PictureBoxEntry::PagePreview:
        Image1Menu->addAction(PagePreviewAction);
        break;
      case PictureBoxEntry::LoadPicture:
        Image1Menu->addAction(LoadPictureAction);
        break;
      case PictureBoxEntry::CopyPage:
        Image1Menu->addAction(CopyPageAction);
        break;
      case PictureBoxEntry::PastePicture:
        Image1Menu->addAction(PastePictureAction);
        break;
    }
  }
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Shown without waiting, so the press under it has probed as every press does.
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { Image1Menu->popup(Image1->mapToGlobal(at)); });
}

QString TMainFrm::FileName() const {
  return ToText(model_->FileName());
}

OpenDialogSettings TMainFrm::OpenDialog1() const {
  OpenDialogSettings dialog;
  dialog.FileName = FileName();
  return dialog;
}

void TMainFrm::LoadChosenFile(const QString& path) {
  model_->LoadChosenFile(ToPath(path));
}

void TMainFrm::ShowLoadedPicture(Picture picture, const QString& path) {
  model_->PictureLoaded(std::make_shared<const Picture>(std::move(picture)),
                        form::PictureSource{ToPath(path), nullptr, nullptr});
}

void TMainFrm::Image1MouseDown(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, qreal x,
                               qreal y) {
  model_->PictureProbed(Image1->ColorAt(x, y));
}

void TMainFrm::Image1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, qreal x, qreal y) {
  if (buttons.testFlag(Qt::LeftButton)) {
    model_->PictureProbed(Image1->ColorAt(x, y));
  }
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  // During work the model stops it and closes the window once it has stopped.
  if (!model_->CloseAsked()) {
    event->ignore();
    return;
  }
  if (preview_ != nullptr) {
    preview_->close();
  }
  QWidget::closeEvent(event);
}

void TMainFrm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || shownBefore_) {
    return;
  }
  shownBefore_ = true;
  // Qt sends this before the window reaches the screen, so the prompt stands
  // alone and the window appears, centred, once it is answered.
  CentreOnPrimaryScreen();
  centreWhenFramed_ = true;
  model_->Start({});
  if (!startFile_.isEmpty()) {
    // Loaded from the event loop, so the window is on screen to own an error box.
    QTimer::singleShot(0, this, [this] { LoadChosenFile(startFile_); });
  }
}

void TMainFrm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  CentreOnceFramed();
}

bool TMainFrm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) {
    CentreOnceFramed();
  }
  return handled;
}

void TMainFrm::CentreOnceFramed() {
  // The frame's size is known only once the window manager has put the shown
  // window in its frame; until then the window could be centred only by its
  // client area, half a title bar too high.
  if (centreWhenFramed_ && windowHandle() != nullptr && !windowHandle()->frameMargins().isNull()) {
    centreWhenFramed_ = false;
    CentreOnPrimaryScreen();
  }
}

void TMainFrm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) {
    model_->LocaleChanged();
  }
}

void TMainFrm::dragEnterEvent(QDragEnterEvent* event) {
  if (model_->TakesDrop() && DroppedFile(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TMainFrm::dragMoveEvent(QDragMoveEvent* event) {
  if (model_->TakesDrop() && DroppedFile(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TMainFrm::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DroppedFile(event->mimeData());
  if (!path || !model_->TakesDrop()) {
    return;
  }
  event->acceptProposedAction();
  // The file manager waits for the drop to end; the load, and any error box,
  // come after it from the event loop.
  QTimer::singleShot(0, this, [this, file = *path] { LoadChosenFile(file); });
}

// On a scaled screen Qt hands a pointer event to the widget under the
// pointer's rounded position, so a press on the picture box's last device
// column or row reaches the window. The box shows the picture there: it gets
// the press and the drag that follows.
void TMainFrm::mousePressEvent(QMouseEvent* event) {
  // The window's scene position is its own, fraction and all.
  if (Image1->ShowsPoint(event->scenePosition() - QPointF(Image1->pos()))) {
    forwardingToPictureBox_ = true;
    ForwardToPictureBox(event);
  }
}

void TMainFrm::mouseMoveEvent(QMouseEvent* event) {
  if (forwardingToPictureBox_) {
    ForwardToPictureBox(event);
  }
}

void TMainFrm::mouseReleaseEvent(QMouseEvent* event) {
  // The box does nothing on a release; the drag ends with the last button.
  if (event->buttons() == Qt::NoButton) {
    forwardingToPictureBox_ = false;
  }
}

void TMainFrm::ForwardToPictureBox(QMouseEvent* event) {
  QMouseEvent forwarded(event->type(), event->scenePosition() - QPointF(Image1->pos()),
                        event->scenePosition(), event->globalPosition(), event->button(),
                        event->buttons(), event->modifiers(), event->pointingDevice());
  QCoreApplication::sendEvent(Image1, &forwarded);
}

void TMainFrm::CentreOnPrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  QRect framed = QRect(QPoint(), size()).marginsAdded(frame);
  framed.moveCenter(screen->availableGeometry().center());
  const QPoint client = framed.topLeft() + QPoint(frame.left(), frame.top());
  if (windowHandle() != nullptr) {
    windowHandle()->setPosition(client);  // the client area's place, whatever Qt knows of the frame
  } else {
    move(client);
  }
}

}  // namespace mosaiku::ui
