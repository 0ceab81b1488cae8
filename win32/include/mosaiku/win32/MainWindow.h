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
#include "mosaiku/rules/ClockText.h"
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

class PictureView;

// The program's one window: the form, its handlers and its long work. Every
// handler runs inside one guard that shows its error in the standard error
// box, so no exception ever crosses a window procedure.
class MainWindow {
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
    // How long panel 0 of the status bar shows what a copy made (or that a
    // paste found nothing).
    std::chrono::milliseconds copyReportTime{15000};
    // The most pixels the page's picture on the clipboard has.
    std::int64_t largestClipboardPicture = rules::kLargestClipboardPicture;
    // The most bytes a copy has pasted before the window offers a smaller one.
    std::uint64_t largestPastedCopy = rules::kLargestPastedCopy;
    // The program's window ends the message loop when it closes; a test's does not.
    bool quitWhenClosed = false;
  };

  // Builds the form, hidden, with its timer running.
  MainWindow(Platform& platform, Options options);
  ~MainWindow();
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
  // Gives the form its keys (Ctrl+C, Ctrl+V) and those a dialog takes (Tab, Alt+V,
  // Alt+A); true when it used the message.
  bool TakeDialogMessage(MSG& message);

  // What the swatch is filled with.
  TColor SwatchColor() const noexcept { return swatchColor_; }
  bool Loaded() const noexcept { return loaded_; }
  const Picture& CurrentPicture() const;
  bool WorkRunning() const noexcept { return static_cast<bool>(cancelRunningWork_); }
  // The dots per inch the form is laid out at.
  int Dpi() const noexcept { return dpi_; }
  // The tooltip a control shows (the swatch's hint, the page facts).
  std::string ToolTipText(ControlId id) const;
  // Opens the page preview beside the window, or raises the one open.
  void OpenPagePreview();
  // The page preview while it is open; null otherwise.
  PreviewWindow* Preview() const noexcept {
    return preview_ != nullptr && preview_->IsOpen() ? preview_.get() : nullptr;
  }

 private:
  // Ends the copy's report in panel 0 of the status bar.
  static constexpr UINT_PTR kCopyReportTimer = 2;
  // The preview closed: it is forgotten once its own messages are over.
  static constexpr UINT kForgetPreviewMessage = WM_APP + 2;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Guarded(const std::function<void()>& handler) noexcept;
  void ShowErrorBox(std::string_view message);

  void CreateControls();
  // The frame around the form's client area at the window's dots per inch.
  void FitFrameToForm();
  void SetStatusPanels();
  // The form laid out again from its table at `dpi`, in the frame the system suggests.
  void ChangeDpi(int dpi, const RECT& suggestedFrame);
  void CreateToolTips();
  void CentreOnWorkArea();

  void btLoadClick();
  void btConvertToHtmlClick();
  void Button1Click();
  void TrackBarChange(HWND trackBar);
  void Timer1Timer();
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void DroppedFiles(HDROP drop);
  void Image1ContextMenu(LPARAM screenPoint);
  void CopyPage();
  // Loads the picture on the clipboard as a chosen file loads: a copied file
  // as that file, a PNG decoded as a file's, a bitmap as the system draws it.
  // A clipboard without any changes nothing and says so in the status bar.
  void PastePicture();
  // Makes the copy of the page at these settings off the message loop; false
  // when it was cancelled or the window closed meanwhile.
  bool MakeCopy(const LightSettings& mailPage, std::optional<ClipboardPage>& page,
                rules::CopiedPageFacts& facts, std::optional<rules::CopyOffer>& offer);

  void LoadFile(const std::filesystem::path& path);
  // The load of a file (`path`), or of a pasted PNG's bytes (`png`) or
  // bitmap's picture (`bitmap`): the progress window, the held controls, and
  // the picture shown only once it is whole.
  void LoadFrom(const std::filesystem::path& path, const std::string& png,
                std::optional<Picture> bitmap);
  void RefusePageOverThePhoto(const std::filesystem::path& pagePath) const;
  bool ExportPage(const TableSettings& settings, const std::filesystem::path& path);
  bool RunHoldingControls(const std::function<void()>& cancel, const std::function<void()>& work);
  void OpenInShell(const std::string& target);
  void ShowProbedColor(TColor color);
  void ShowPageFacts();
  // The page of the picture and the track bars in the preview, when it is open.
  void ShowPageInPreview();
  // Where the track bars are on the screen: the preview leaves them free.
  RECT TrackBarsOnScreen() const;
  void ShowCopiedPage(const rules::CopiedPageFacts& copied);
  // A copy's or a paste's report in panel 0, until its time is up.
  void ShowStatusReport(std::string_view report);
  void ShowStatusPanelText();
  void RememberFocus();
  void GiveBackFocus();
  // The focused push button is the default; with none focused, the convert button.
  void ShowDefaultButtonFor(HWND focus);
  TableSettings CurrentSettings() const;
  int TrackBarPosition(ControlId id) const;
  void SetControlText(ControlId id, std::string_view text);

  Platform& platform_;
  const Options options_;
  const int displayDepth_;
  rules::RegionalTimeSettings timeSettings_;
  HWND window_ = nullptr;
  int dpi_ = rules::kFormDpi;  // what the form is laid out at
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  HWND swatchTip_ = nullptr;
  HWND factsTip_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the form was last active
  std::unique_ptr<PictureView> picture_;
  TColor swatchColor_;
  bool loaded_ = false;
  std::filesystem::path loadedPath_;
  std::filesystem::path chosenFile_;
  std::filesystem::path droppedFile_;
  std::function<void()> cancelRunningWork_;
  bool closeAfterWork_ = false;
  std::unique_ptr<PreviewWindow> preview_;
  bool lightPageChosen_ = false;
  double lightTolerance_ = 0;
  TransparencyPolicy transparency_;
};

}  // namespace mosaiku::win32
