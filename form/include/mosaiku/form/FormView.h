#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mosaiku/core/Color.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/form/WorkOrder.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/ClockText.h"
#include "mosaiku/rules/FileFilters.h"
#include "mosaiku/rules/FormTable.h"

namespace mosaiku::form {

enum class MessageIcon { None, Error };

// The button of a Yes/No box that Enter presses; Escape and the close box
// always answer No.
enum class DefaultAnswer { Yes, No };

// What the open dialog is asked to show: its filters, the first selected, and
// the name its file-name box starts with (empty at the first load).
struct OpenDialog {
  std::vector<rules::FileFilter> filters;
  std::filesystem::path startName;
};

// What the clipboard holds that loads as a picture: a copied file, the bytes
// of a picture as the program that copied it encoded them, or a bitmap the
// desktop drew (empty where there is none).
struct ClipboardPicture {
  std::filesystem::path file;
  std::string bytes;
  std::shared_ptr<const Picture> bitmap;
};

// Everything the form model asks of the window it drives and of the desktop
// under it. Each front end (the Qt window, the Win32 window, the web page)
// implements it over its toolkit, and tests over a fake. Texts are UTF-8;
// a path's name reaches the view as the model was given it. Calls that wait
// for the user or for long work take the continuation to call with the answer:
// a desktop view may call it before it returns, the web page later.
class FormView {
 public:
  virtual ~FormView() = default;

  // The form's controls.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetControlText(rules::FormControl control, const std::string& text) = 0;
  virtual void SetToolTip(rules::FormControl control, const std::string& text) = 0;
  // Panel 0 shows the form's own text or reports a copy or a paste, panel 1
  // the clock. Panel 0's tooltip is the status bar's (SetToolTip): the whole
  // line of a report, which the panel may cut short.
  virtual void SetStatusPanel(int panel, const std::string& text) = 0;
  // The controls that act (the buttons and track bars) held still while long
  // work runs; when they are given back the convert button takes the focus.
  virtual void HoldActingControls(bool held) = 0;
  virtual void ShowPicture(std::shared_ptr<const Picture> picture) = 0;
  virtual void ShowSwatch(TColor color) = 0;

  // Boxes and dialogs.
  virtual void ShowMessage(const std::string& caption, const std::string& text,
                           MessageIcon icon) = 0;
  virtual void AskYesNo(const std::string& caption, const std::string& text,
                        DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) = 0;
  virtual void ChooseFileToOpen(
      const OpenDialog& dialog,
      std::function<void(std::optional<std::filesystem::path>)> chosen) = 0;
  // Hands a file or a web address to the desktop's opener; the reason when it
  // refused at once (a later refusal comes back through FormModel::ShellFailed).
  virtual std::optional<std::string> OpenInShell(const std::string& target) = 0;

  // The clipboard. The page is handed over whole: its markup may be hundreds
  // of megabytes, never copied on its way.
  virtual void PutOnClipboard(ClipboardPage page) = 0;
  virtual void ReadClipboardPicture(std::function<void(std::optional<ClipboardPicture>)> read) = 0;

  // Long work. A held order runs with the acting controls held (the model
  // holds them), shows a progress window with Cancel once it has taken longer
  // than the view's delay, and is the only held work at a time; CancelHeldWork
  // asks it to stop. A background order (the light page) runs beside
  // everything, holds nothing, and a new one replaces the one running; only
  // the newest is announced.
  virtual void RunHeldWork(WorkOrder order, const std::string& progressLabel,
                           std::function<void(WorkOutcome)> done) = 0;
  virtual void CancelHeldWork() = 0;
  virtual void StartBackgroundWork(WorkOrder order, std::function<void(int percentDone)> progressed,
                                   std::function<void(WorkOutcome)> done) = 0;
  virtual void StopBackgroundWork() = 0;

  // The window closes (once work has ended, when closing was asked during it).
  virtual void CloseWindow() = 0;

  // The page preview: a window of its own beside the form. A new preview is
  // given its choices and its page first (the view makes its window at the
  // first of these calls), then opened; OpenPreview on an open one raises it.
  // FormModel::PreviewClosed when it goes.
  virtual void OpenPreview() = 0;
  virtual void ShowPreviewPage(std::shared_ptr<const PageCells> cells,
                               const TableSettings& settings, const std::string& facts) = 0;
  virtual void ShowPreviewFacts(const std::string& facts) = 0;
  virtual void ShowLightPageChoice(bool chosen, double tolerance) = 0;
  virtual void ShowTransparencyChoice(const TransparencyPolicy& transparency) = 0;

  // Facts of the desktop.
  virtual rules::RegionalTimeSettings TimeSettings() = 0;
  virtual rules::TimeOfDay LocalTime() = 0;
  // The folder the page is written to (rules::ChoosePageFolder), asked at every export.
  virtual std::filesystem::path PageFolder() = 0;
  virtual int DisplayDepth() = 0;
  virtual int ProcessorCores() = 0;
};

}  // namespace mosaiku::form
