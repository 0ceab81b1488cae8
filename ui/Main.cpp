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

#include "DonationPrompt.h"
#include "DroppedFile.h"
#include "ErrorBox.h"
#include "LiteralCaption.h"
#include "LocaleTimeSettings.h"
#include "PathText.h"
#include "PictureLoad.h"
#include "ShellLaunch.h"
#include "StartupPicture.h"
#include "Utf8Text.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/FileIdentity.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PastedPicture.h"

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
      platform_(platform),
      displayDepth_(platform.DisplayDepth()),
      timeSettings_(platform.TimeSettings()) {
  setWindowTitle(FromUtf8(rules::kWindowCaption));
  setFixedSize(rules::kFormWidth, rules::kFormHeight);
  setFont(FormFont());
  setAcceptDrops(true);

  CreateControls();
  ConnectHandlers();
  Image1->SetPicture(DecodeStartupPicture(displayDepth_));
  Timer1->start();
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

template <typename Handler>
void TMainFrm::Guarded(Handler&& handler) noexcept {
  RunGuarded(platform_, this, std::forward<Handler>(handler));
}

void TMainFrm::ConnectHandlers() {
  connect(btLoad, &QPushButton::clicked, this, [this] { Guarded([this] { btLoadClick(); }); });
  connect(btConvertToHtml, &QPushButton::clicked, this,
          [this] { Guarded([this] { btConvertToHtmlClick(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

  // A track bar notifies on every step and again when the action ends, even
  // if the position stayed; each run shows the current position.
  const auto connectTrackBar = [this](QSlider* trackBar, void (TMainFrm::*handler)()) {
    const auto run = [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    connect(trackBar, &QSlider::valueChanged, this, run);
    connect(trackBar, &QSlider::sliderReleased, this, run);
    // An action is announced before it moves the position (and also when it
    // cannot, at an end): queued, the handler sees where the action left it.
    connect(trackBar, &QSlider::actionTriggered, this, run, Qt::QueuedConnection);
  };
  connectTrackBar(tbCellSize, &TMainFrm::tbCellSizeChange);
  connectTrackBar(TrackBar2, &TMainFrm::TrackBar2Change);
  connectTrackBar(TrackBar3, &TMainFrm::TrackBar3Change);

  connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
  connect(Image1, &PictureBox::MouseDown, this,
          [this](Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 qreal x,
                 qreal y) { Guarded([&] { Image1MouseDown(button, buttons, modifiers, x, y); }); });
  connect(Image1, &PictureBox::MouseMove, this,
          [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y) {
            Guarded([&] { Image1MouseMove(buttons, modifiers, x, y); });
          });
  ConnectPagePreview();
  ConnectCopy();
  ConnectPaste();
  FillImage1Menu();
  ConnectLightPage();
}

void TMainFrm::btLoadClick() {
  const std::optional<QString> chosen = platform_.ChooseFileToOpen(this, OpenDialog1);
  if (!chosen) {
    return;
  }
  LoadChosenFile(*chosen);
}

void TMainFrm::LoadChosenFile(const QString& path) {
  if (WorkRunning()) {
    return;  // the picture being written or loaded stays
  }
  FileName = path;
  OpenDialog1.FileName = FileName;
  LoadFile(FileName);
}

void TMainFrm::LoadFile(const QString& path) {
  LoadWith({path, nullptr}, transparency_);
}

bool TMainFrm::LoadWith(const PictureSource& source, TransparencyPolicy transparency) {
  PictureLoad load(source, displayDepth_, transparency, {LoadProgressDelay, LoadRowsDecoded});
  std::optional<Picture> picture;
  const bool closing =
      RunHoldingControls([&] { load.Cancel(); }, [&] { picture = load.Run(this); });
  if (!picture || closing) {
    return false;
  }
  ShowLoadedPicture(std::move(*picture), source);
  return true;
}

void TMainFrm::ShowLoadedPicture(Picture picture, const QString& path) {
  ShowLoadedPicture(std::move(picture), PictureSource{path, nullptr});
}

void TMainFrm::ShowLoadedPicture(Picture picture, PictureSource source) {
  // The light page being made reads the picture that goes now.
  ForgetLightPage();
  Image1->SetPicture(std::move(picture));
  setWindowTitle(source.Pasted() ? FromUtf8(rules::kPastedPictureCaption)
                                 : LiteralCaption(ShownName(source.path)));
  loadedSource_ = std::move(source);
  Loaded = true;
  ShowPageFacts();
}

void TMainFrm::btConvertToHtmlClick() {
  // The positions in effect are those at the press.
  const TableSettings settings = CurrentSettings();
  const std::optional<double> lightTolerance = ChosenLightPage();
  if (!Loaded) {
    return;
  }
  if (WorkRunning()) {
    return;  // one export at a time, and none while a picture loads
  }
  const QString path = QDir::toNativeSeparators(
      QDir(platform_.PageFolder()).filePath(QString::fromLatin1(kPageFileName)));
  RefusePageOverThePhoto(path);
  const std::optional<PageFacts> written = ExportPage(settings, lightTolerance, path);
  if (!written) {
    return;
  }
  // The page may have gone to the documents folder: the question says where.
  // A reflexive Enter must not send a browser into minutes of drawing: after a
  // large page Enter answers No.
  const Picture& picture = Image1->CurrentPicture();
  const DefaultAnswer enterAnswers = written->IsLarge() ? DefaultAnswer::No : DefaultAnswer::Yes;
  const std::string largePageLine =
      lightTolerance ? rules::LightLargePageLine(*written)
                     : rules::LargePageLine(picture.Width(), picture.Height(), settings);
  // The path crosses the rules' UTF-8 text as the bytes of its name, so a
  // name that is not UTF-8 comes back as the window holds it (PathText.h).
  if (platform_.AskYesNo(
          this, FromUtf8(rules::kBrowseQuestionCaption),
          FromNativeName(rules::BrowseQuestionText(ToNativeName(path), largePageLine)),
          enterAnswers)) {
    OpenInShell(platform_, path);
  }
}

void TMainFrm::RefusePageOverThePhoto(const QString& pagePath) const {
  if (loadedSource_.Pasted()) {
    return;
  }
  const QString& photoPath = loadedSource_.path;
  const std::optional<FileIdentity> photo = IdentityOf(ToPath(photoPath));
  if (photo && photo == IdentityOf(ToPath(pagePath))) {
    throw Error(rules::PhotoOverItsPageMessage(photoPath.toStdString(), pagePath.toStdString()));
  }
}

std::optional<PageFacts> TMainFrm::ExportPage(const TableSettings& settings,
                                              std::optional<double> lightTolerance,
                                              const QString& path) {
  PageExport pageExport(Image1->CurrentPicture(), settings, lightTolerance, path,
                        {ExportProgressDelay, ExportRowWritten});
  PageExport::Outcome outcome = PageExport::Outcome::Cancelled;
  const bool closing =
      RunHoldingControls([&] { pageExport.Cancel(); }, [&] { outcome = pageExport.Run(this); });
  // A window closed meanwhile asks nothing more.
  if (outcome != PageExport::Outcome::Written || closing) {
    return std::nullopt;
  }
  return pageExport.Written();
}

bool TMainFrm::RunHoldingControls(const std::function<void()>& cancel,
                                  const std::function<void()>& work) {
  // The picture must stay while it is written or replaced, and one piece of
  // work runs at a time.
  const QList<QWidget*> acting = {btLoad,     btConvertToHtml, Button1,
                                  tbCellSize, TrackBar2,       TrackBar3};
  for (QWidget* control : acting) {
    control->setEnabled(false);
  }
  cancelRunningWork_ = cancel;
  const auto restore = qScopeGuard([&] {
    cancelRunningWork_ = nullptr;
    for (QWidget* control : acting) {
      control->setEnabled(true);
    }
    btConvertToHtml->setFocus();
    if (closeAfterWork_) {
      closeAfterWork_ = false;
      QTimer::singleShot(0, this, &QWidget::close);
    }
  });
  work();
  return closeAfterWork_;
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  // Closing during an export or a load stops it; the window closes once it
  // has stopped.
  if (WorkRunning()) {
    cancelRunningWork_();
    closeAfterWork_ = true;
    event->ignore();
    return;
  }
  if (preview_ != nullptr) {
    preview_->close();
  }
  QWidget::closeEvent(event);
}

void TMainFrm::Button1Click() {
  // Its text sends the user into the program with No, so Enter does the same;
  // the maker's page opens only when Yes is chosen.
  if (platform_.AskYesNo(this, FromUtf8(rules::DonationPromptCaption()),
                         FromUtf8(rules::DonationPromptText()), DefaultAnswer::No)) {
    OpenInShell(platform_, DonationPageAddress());
  }
}

void TMainFrm::tbCellSizeChange() {
  lbCellSize->setText(FromUtf8(rules::TrackBarLabel(rules::kCellSizeCaption, tbCellSize->value())));
  ShowPageFacts();
}

void TMainFrm::TrackBar2Change() {
  Label5->setText(FromUtf8(rules::TrackBarLabel(rules::kSpacingCaption, TrackBar2->value())));
  ShowPageFacts();
}

void TMainFrm::TrackBar3Change() {
  Label6->setText(FromUtf8(rules::TrackBarLabel(rules::kPaddingCaption, TrackBar3->value())));
  ShowPageFacts();
}

TableSettings TMainFrm::CurrentSettings() const {
  return {tbCellSize->value(), TrackBar2->value(), TrackBar3->value()};
}

void TMainFrm::ShowPageFacts() {
  if (!Loaded) {
    return;
  }
  const Picture& picture = Image1->CurrentPicture();
  const QString tip =
      lightPageChosen_
          ? LightPageFacts()
          : FromUtf8(rules::PageFactsToolTip(picture.Width(), picture.Height(), CurrentSettings()));
  ShowFactsInToolTips(tip);
  ShowPageInPreview(tip);
}

void TMainFrm::ShowFactsInToolTips(const QString& facts) {
  btConvertToHtml->setToolTip(facts + QLatin1Char('\n') + FromUtf8(rules::PagePreviewHint()));
  tbCellSize->setToolTip(facts);
}

void TMainFrm::Timer1Timer() {
  StatusBar1->SetPanelText(
      1, FromUtf8(rules::ClockPanelText(TimeOfDayOf(platform_.LocalTime()), timeSettings_)));
}

void TMainFrm::Image1MouseDown(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, qreal x,
                               qreal y) {
  if (!Loaded) {
    return;
  }
  ShowProbedColor(Image1->ColorAt(x, y));
}

void TMainFrm::Image1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, qreal x, qreal y) {
  if (!buttons.testFlag(Qt::LeftButton) || !Loaded) {
    return;
  }
  ShowProbedColor(Image1->ColorAt(x, y));
}

void TMainFrm::ShowProbedColor(TColor color) {
  Shape1->SetFill(color);
  Label1->setText(FromUtf8(rules::RedLabel(color)));
  Label2->setText(FromUtf8(rules::BlueLabel(color)));
  Label3->setText(FromUtf8(rules::GreenLabel(color)));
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
  Guarded([this] { Button1Click(); });
  if (!startFile_.isEmpty()) {
    // Loaded from the event loop, so the window is on screen to own an error box.
    QTimer::singleShot(0, this, [this] { Guarded([this] { LoadChosenFile(startFile_); }); });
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
    Guarded([this] { timeSettings_ = platform_.TimeSettings(); });
  }
}

void TMainFrm::dragEnterEvent(QDragEnterEvent* event) {
  if (!WorkRunning() && DroppedFile(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TMainFrm::dragMoveEvent(QDragMoveEvent* event) {
  if (!WorkRunning() && DroppedFile(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TMainFrm::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DroppedFile(event->mimeData());
  if (!path || WorkRunning()) {
    return;
  }
  event->acceptProposedAction();
  // The file manager waits for the drop to end; the load, and any error box,
  // come after it from the event loop.
  QTimer::singleShot(0, this, [this, file = *path] { Guarded([&] { LoadChosenFile(file); }); });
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
