// The main window as the form's view: what the model shows, asks and runs.
#include <QAbstractButton>

#include "LiteralCaption.h"
#include "LocaleTimeSettings.h"
#include "Main.h"
#include "PathText.h"
#include "ShellLaunch.h"
#include "Utf8Text.h"
#include "WorkWithProgress.h"

namespace mosaiku::ui {

void TMainFrm::SetCaption(const std::string& caption) {
  // A path's name crosses as its bytes, and shows as Qt's own decoding shows it.
  setWindowTitle(LiteralCaption(ShownName(FromNativeName(caption))));
}

void TMainFrm::SetControlText(rules::FormControl control, const std::string& text) {
  QWidget* widget = FormWidget(control);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(FromUtf8(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(FromUtf8(text));
  }
}

void TMainFrm::SetToolTip(rules::FormControl control, const std::string& text) {
  // The status bar's tip hangs on its first panel, not on a widget from FormWidget. The pointer is
  // used unchecked below, so any other control passed here needs a widget behind it.
  QWidget* widget =
      control == rules::FormControl::StatusBar ? StatusBar1->Panel(0) : FormWidget(control);
  widget->setToolTip(FromUtf8(text));
}

void TMainFrm::SetStatusPanel(int panel, const std::string& text) {
  StatusBar1->SetPanelText(panel, FromUtf8(text));
}

void TMainFrm::HoldActingControls(bool held) {
  for (QWidget* control : {static_cast<QWidget*>(btLoad), static_cast<QWidget*>(btConvertToHtml),
                           static_cast<QWidget*>(Button1), static_cast<QWidget*>(tbCellSize),
                           static_cast<QWidget*>(TrackBar2), static_cast<QWidget*>(TrackBar3)}) {
    control->setEnabled(!held);
  }
  // Only on release, and after the loop: Qt gives no focus to a disabled widget, so
  // btConvertToHtml must be enabled again before it can take the keyboard.
  if (!held) {
    btConvertToHtml->setFocus();
  }
}

void TMainFrm::ShowPicture(std::shared_ptr<const Picture> picture) {
  Image1->SetPicture(std::move(picture));
}

void TMainFrm::ShowSwatch(TColor color) {
  Shape1->SetFill(color);
}

void TMainFrm::ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
  platform_.ShowMessage(this, FromUtf8(caption), FromUtf8(text), icon);
}

// The platform's answer comes back as a value, so answered runs before this method returns; a
// caller must be ready for its callback inside the call.
void TMainFrm::AskYesNo(const std::string& caption, const std::string& text,
                        DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) {
  // The question after the export names the page's path, as its bytes.
  answered(platform_.AskYesNo(this, FromUtf8(caption), FromNativeName(text), defaultAnswer));
}

void TMainFrm::ChooseFileToOpen(const form::OpenDialog& dialog,
                                std::function<void(std::optional<std::filesystem::path>)> chosen) {
  OpenDialogSettings settings;
  settings.Filters = PictureFileFilters(dialog.filters);
  settings.FileName = ToText(dialog.startName);
  const std::optional<QString> path = platform_.ChooseFileToOpen(this, settings);
  // A dialog left without a choice reaches chosen as nullopt, so the callback runs either way. The
  // type is spelled out because a path and nullopt have no common type for the conditional.
  chosen(path ? std::optional<std::filesystem::path>(ToPath(*path)) : std::nullopt);
}

std::optional<std::string> TMainFrm::OpenInShell(const std::string& target) {
  // Nothing waits for the browser: a refusal comes later, from the event loop.
  platform_.OpenUrl(ShellUrl(FromNativeName(target)),
                    [window = QPointer<TMainFrm>(this), target](const QString& reason) {
                      // The reason may come after the window is gone; the QPointer is null by then
                      // and the reason is dropped. The target is captured by copy, since the
                      // caller's string need not last that long.
                      if (window != nullptr) {
                        window->model_->ShellFailed(target, reason.toStdString());
                      }
                    });
  return std::nullopt;
}

void TMainFrm::PutOnClipboard(form::ClipboardPage page) {
  // The markup is moved on, never copied; the picture's bytes are a few MB.
  platform_.PutOnClipboard(
      {std::move(page.html), QByteArray(page.png.data(), static_cast<qsizetype>(page.png.size()))});
}

void TMainFrm::ReadClipboardPicture(
    std::function<void(std::optional<form::ClipboardPicture>)> read) {
  std::optional<ClipboardPicture> pasted = platform_.ReadClipboardPicture();
  if (!pasted) {
    read(std::nullopt);
    return;
  }
  form::ClipboardPicture picture;
  if (!pasted->file.isEmpty()) {
    picture.file = ToPath(pasted->file);
  }
  // Copied by length, so zero bytes within the picture do not cut it short.
  picture.bytes.assign(pasted->bytes.constData(), static_cast<std::size_t>(pasted->bytes.size()));
  read(std::move(picture));
}

// An order that is neither a load nor a copy gets the export's delay. RowsWatchOf sorts orders in
// the same way, so a new kind of order needs a case in both.
std::chrono::milliseconds TMainFrm::ProgressDelayOf(const form::WorkOrder& order) const {
  if (std::holds_alternative<form::LoadOrder>(order)) {
    return LoadProgressDelay;
  }
  if (std::holds_alternative<form::CopyOrder>(order)) {
    return CopyProgressDelay;
  }
  return ExportProgressDelay;
}

std::function<void(int)> TMainFrm::RowsWatchOf(const form::WorkOrder& order) const {
  if (std::holds_alternative<form::LoadOrder>(order)) {
    return LoadRowsDecoded;
  }
  if (std::holds_alternative<form::CopyOrder>(order)) {
    return CopyRowsMerged;
  }
  return ExportRowWritten;
}

// The progress and the outcome live in this stack frame, and the work and the dialog use them by
// reference. That holds because RunWithProgress returns only once the work has ended; done then
// runs before this method returns.
void TMainFrm::RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                           std::function<void(form::WorkOutcome)> done) {
  form::WorkProgress progress;
  progress.rowsDone = RowsWatchOf(order);
  form::WorkOutcome outcome;
  heldProgress_ = &progress;
  // The event loop goes on meanwhile: the clock ticks, the window repaints,
  // and work that takes longer than its delay shows the progress dialog.
  RunWithProgress(this,
                  {FromNativeName(progressLabel), ProgressDelayOf(order),
                   [&] { return progress.ShareDone(); }, [&] { progress.Cancel(); }},
                  [&] { outcome = form::CarryOut(order, progress); });
  // Cleared before done, which may start other work or ask for a cancel: heldProgress_ must not
  // point at work that has finished.
  heldProgress_ = nullptr;
  done(std::move(outcome));
}

void TMainFrm::CancelHeldWork() {
  // Reached from the event loop while RunHeldWork waits; with no held work it does nothing. It is
  // only a request: the outcome still arrives through done.
  if (heldProgress_ != nullptr) {
    heldProgress_->Cancel();
  }
}

void TMainFrm::StartBackgroundWork(form::WorkOrder order, std::function<void(int)> progressed,
                                   std::function<void(form::WorkOutcome)> done) {
  background_.Start(std::move(order), std::move(progressed), std::move(done));
}

void TMainFrm::StopBackgroundWork() {
  background_.Stop();
}

void TMainFrm::CloseWindow() {
  // The zero timer closes the window from the event loop, so the close does not run inside the
  // caller's own call. With the window as context, one destroyed before then gets no call.
  QTimer::singleShot(0, this, &QWidget::close);
}

rules::RegionalTimeSettings TMainFrm::TimeSettings() {
  return platform_.TimeSettings();
}

rules::TimeOfDay TMainFrm::LocalTime() {
  return TimeOfDayOf(platform_.LocalTime());
}

std::filesystem::path TMainFrm::PageFolder() {
  return ToPath(platform_.PageFolder());
}

int TMainFrm::DisplayDepth() {
  return platform_.DisplayDepth();
}

int TMainFrm::ProcessorCores() {
  return platform_.ProcessorCores();
}

}  // namespace mosaiku::ui
