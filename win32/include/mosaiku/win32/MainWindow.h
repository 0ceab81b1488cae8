#pragma once

// Core's colour names first: windows.h spells CLR_INVALID as a macro.
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/form/FormModel.h"
#include "mosaiku/form/FormView.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/PageToCopy.h"
#include "mosaiku/win32/Platform.h"
#include "mosaiku/win32/PreviewWindow.h"

namespace mosaiku::win32 {

// The controls' ids, for GetDlgItem.
enum ControlId : int {
  kSwatch = 101,
  kRedLabel,
  kGreenLabel,
  kBlueLabel,
  kLoadButton,
  kCellSizeLabel,
  kCellSizeTrackBar,
  kSpacingLabel,
  kSpacingTrackBar,
  kPaddingLabel,
  kPaddingTrackBar,
  kConvertButton,
  kAboutButton,
  kPictureBox,
  kStatusBar,
};

// The id of the control a row of the form's table makes: the ids follow the table.
constexpr ControlId IdOf(rules::FormControl control) noexcept {
  return static_cast<ControlId>(kSwatch + static_cast<int>(control));
}
static_assert(IdOf(rules::FormControl::ConvertButton) == kConvertButton &&
              IdOf(rules::FormControl::StatusBar) == kStatusBar);

// The commands that are no control's: the menu entries and keys.
enum CommandId : int {
  kCopyPageCommand = 201,
  kPastePictureCommand,
  kPagePreviewCommand,
};

class BackgroundWork;
class PictureView;

// The program's one window: the Win32 view of the form model. It makes the
// controls from the form's table, turns their messages into the model's
// calls, shows what the model tells it, carries out the model's long work off
// the message loop, and paints the picture box, the swatch and the preview.
// What the window does on each act is the model's decision, not the window's.
class MainWindow : private form::FormView {
 public:
  struct Options {
    // How long a load or an export runs before its progress window shows.
    std::chrono::milliseconds progressDelay{500};
    // Called on the window's thread once the progress window is shown.
    std::function<void(HWND progressWindow)> progressShown;
    // Called on a decoding thread after each run of rows decoded.
    std::function<void(int rowsDecoded)> rowsDecoded;
    // Called on the export's thread after every table row.
    std::function<void(int rowsWritten)> rowWritten;
    // Called on the copy's thread after every band of rows of cells merged.
    std::function<void(int rowsMerged)> rowsMerged;
    // How often the clock ticks; a copy's or a paste's report in panel 0 lasts
    // the model's count of ticks.
    std::chrono::milliseconds clockInterval{1000};
    // The most pixels the page's picture on the clipboard has.
    std::int64_t largestClipboardPicture = rules::kLargestClipboardPicture;
    // The most bytes a copy has pasted before the window offers a smaller one.
    std::uint64_t largestPastedCopy = rules::kLargestPastedCopy;
    // The program's window ends the message loop when it closes; a test's does not.
    bool quitWhenClosed = false;
  };

  // Builds the form, hidden, with its timer running.
  MainWindow(Platform& platform, Options options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const noexcept { return window_; }
  HWND Control(ControlId id) const noexcept { return GetDlgItem(window_, id); }

  // The donation prompt alone, then the window, centred on the primary
  // monitor's work area, then the picture the program was given (none when
  // empty), loaded as a chosen one.
  void ShowAtStart(int showCommand, const std::filesystem::path& picture);
  // Loads a picture as if it had been chosen in the open dialog: a failure
  // shows in the error box over the window.
  void LoadChosenFile(const std::filesystem::path& path);
  // Gives the form and its preview their keys (Ctrl+C, Ctrl+V; Ctrl+0, Ctrl+1)
  // and those a dialog takes (Tab, Alt+V, Alt+A); true when it used the message.
  bool TakeDialogMessage(MSG& message);
  // Opens the page preview beside the window, or raises the one open.
  void OpenPagePreview();

  // What the swatch is filled with.
  TColor SwatchColor() const noexcept { return swatchColor_; }
  bool Loaded() const;
  // The picture the picture box shows.
  const Picture& CurrentPicture() const;
  bool WorkRunning() const;
  const form::FormModel& Model() const noexcept { return *model_; }
  // The dots per inch the form is laid out at.
  int Dpi() const noexcept { return dpi_; }
  // The tooltip a control shows (the swatch's hint, the page facts, panel 0's report).
  std::string ToolTipText(ControlId id) const;
  // The page preview while it is open (made); null otherwise.
  PreviewWindow* Preview() const noexcept {
    return preview_ != nullptr && preview_->IsOpen() ? preview_.get() : nullptr;
  }

 private:
  // The preview closed: it is forgotten once its own messages are over.
  static constexpr UINT kForgetPreview = WM_APP + 2;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Command(WPARAM wParam, LPARAM lParam);
  // What the view's own code throws (the model guards its calls), in the
  // standard error box.
  void ShowViewError(const std::function<void()>& act) noexcept;

  void CreateControls();
  // The frame around the form's client area at the window's dots per inch.
  void FitFrameToForm();
  void SetStatusPanels();
  // The form laid out again from its table at `dpi`, in the frame the system suggests.
  void ChangeDpi(int dpi, const RECT& suggestedFrame);
  void CreateToolTips();
  void CentreOnWorkArea();
  void ShowAtStartNow();

  void TrackBarMoved(HWND trackBar);
  void ProbeAt(int x, int y);
  void DroppedFiles(HDROP drop);
  void PictureBoxMenu(LPARAM screenPoint);
  void RememberFocus();
  void GiveBackFocus();
  // The focused push button is the default; with none focused, the convert button.
  void ShowDefaultButtonFor(HWND focus);
  // The preview open, or one made hidden for the model to fill before it opens.
  PreviewWindow& PreviewToShow();
  // Where the track bars are on the screen: the preview leaves them free.
  RECT TrackBarsOnScreen() const;

  // The form model's view.
  void SetCaption(const std::string& caption) override;
  void SetControlText(rules::FormControl control, const std::string& text) override;
  void SetToolTip(rules::FormControl control, const std::string& text) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void HoldActingControls(bool held) override;
  void ShowPicture(std::shared_ptr<const Picture> picture) override;
  void ShowSwatch(TColor color) override;
  void ShowMessage(const std::string& caption, const std::string& text,
                   form::MessageIcon icon) override;
  void AskYesNo(const std::string& caption, const std::string& text,
                form::DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) override;
  void ChooseFileToOpen(const form::OpenDialog& dialog,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  std::optional<std::string> OpenInShell(const std::string& target) override;
  void PutOnClipboard(form::ClipboardPage page) override;
  void ReadClipboardPicture(
      std::function<void(std::optional<form::ClipboardPicture>)> read) override;
  void RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                   std::function<void(form::WorkOutcome)> done) override;
  void CancelHeldWork() override;
  void StartBackgroundWork(form::WorkOrder order, std::function<void(int percentDone)> progressed,
                           std::function<void(form::WorkOutcome)> done) override;
  void StopBackgroundWork() override;
  void CloseWindow() override;
  void OpenPreview() override;
  void ShowPreviewPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                       const std::string& facts) override;
  void ShowPreviewFacts(const std::string& facts) override;
  void ShowLightPageChoice(bool chosen, double tolerance) override;
  void ShowTransparencyChoice(const TransparencyPolicy& transparency) override;
  rules::RegionalTimeSettings TimeSettings() override;
  rules::TimeOfDay LocalTime() override;
  std::filesystem::path PageFolder() override;
  int DisplayDepth() override;
  int ProcessorCores() override;

  Platform& platform_;
  const Options options_;
  HWND window_ = nullptr;
  int dpi_ = rules::kFormDpi;  // what the form is laid out at
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  HWND swatchTip_ = nullptr;
  HWND factsTip_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the form was last active
  std::unique_ptr<PictureView> picture_;
  TColor swatchColor_;
  std::filesystem::path droppedFile_;
  // The window shown, centred, once the start-up prompt is answered.
  std::optional<int> showOnAnswer_;
  // The held work's progress while it runs, for its cancel.
  form::WorkProgress* heldWork_ = nullptr;
  // The bitmap made beside the last copy's PNG on the copy's thread, and
  // that PNG's hash, which tells it when the PNG reaches the clipboard.
  std::size_t copiedPngHash_ = 0;
  std::string copiedBitmap_;
  std::unique_ptr<BackgroundWork> background_;
  std::unique_ptr<PreviewWindow> preview_;
  std::unique_ptr<form::FormModel> model_;
};

}  // namespace mosaiku::win32
