#pragma once

// Core's colour names first: windows.h spells CLR_INVALID as a macro.
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>
#include <string>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/PreviewPlacement.h"
#include "mosaiku/win32/Platform.h"

namespace mosaiku::win32 {

// The preview's controls' ids, for GetDlgItem on its window.
enum PreviewControlId : int {
  kActualSizeBox = 301,
  kLightPageBox,
  kToleranceBox,
  kToleranceArrows,
  kMatteLabel,
  kMatteBox,
  kKeepTransparentBox,
  kPageCanvas,
  kFactsLine,
  kZoomLine,
};

// The preview's commands that are no control's: its menu entry and keys.
enum PreviewCommandId : int {
  kCopyPreviewPageCommand = 351,
  kActualSizeCommand,
  kFitCommand,
};

class PageCanvas;

// The page preview: a window of its own, owned by the main window, showing the
// page the main window's picture and track bars give, with a row of view and
// page options above it and the page's facts below. Ctrl+0 fits the page to
// the window, Ctrl+1 shows it 1:1, Ctrl+C and the page's context menu copy it.
// Its layout is the 96 dots per inch one scaled to its monitor's.
class PreviewWindow {
 public:
  struct Events {
    // The colour of the page pixel pressed or dragged over with the left button.
    std::function<void(TColor color)> probed;
    // The user checked or cleared the light page, or changed its tolerance.
    std::function<void(bool chosen, double tolerance)> lightPageChosen;
    // The user chose another matte (a whole "#RRGGBB") or checked or cleared
    // the keep-transparent box.
    std::function<void(TransparencyPolicy transparency)> transparencyChosen;
    std::function<void()> copyAsked;
    // The window was closed; it is gone when this is called.
    std::function<void()> closed;
  };

  // Made hidden, at `owner`'s monitor.
  PreviewWindow(HWND owner, Platform& platform, Events events);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  HWND Handle() const noexcept { return window_; }
  bool IsOpen() const noexcept { return window_ != nullptr; }
  HWND Control(int id) const noexcept { return GetDlgItem(window_, id); }
  int Dpi() const noexcept { return dpi_; }

  // Places the frame beside `mainFrame` on its monitor's work area, clear of
  // the track bars (`trackBars`, screen coordinates), then shows it active.
  void OpenBeside(const RECT& mainFrame, const RECT& trackBars);
  // Shows it active where it is.
  void Raise();

  // The page of these cells at `settings`, with its facts below it; none for
  // no cells.
  void ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                const std::string& facts);
  // New facts of the page shown, which stays as it is drawn.
  void ShowFacts(const std::string& facts);
  // Set without announcing them.
  void ShowLightPageChoice(bool chosen, double tolerance);
  void ShowTransparencyChoice(const TransparencyPolicy& transparency);

  // Where the page stands in the canvas, in device pixels.
  rules::PreviewPlacement PagePlacement() const;
  bool ShowsPage() const;

  // Gives the preview its keys (Ctrl+C, Ctrl+0, Ctrl+1, Enter in its boxes)
  // and those a dialog takes (Tab); true when it used the message.
  bool TakeDialogMessage(MSG& message);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void CreateToolTips();
  // Every control placed and sized from the 96 dots per inch layout at dpi_.
  void Layout();
  void ChangeDpi(int dpi, const RECT& suggestedFrame);
  void ShowZoom();
  void Command(int id, int notification);
  void SetZoom(bool actualSize);
  void CommitTolerance();
  void StepTolerance(int tenths);
  void ShowTolerance();
  void AnnounceLightPageChoice();
  void AnnounceTransparencyChoice();
  void ContextMenu(LPARAM screenPoint);
  int FactsLines() const;

  Platform& platform_;
  Events events_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  HWND tips_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  int dpi_ = 96;
  std::unique_ptr<PageCanvas> canvas_;
  std::string facts_;
  double tolerance_ = 0;
  // The matte the box last showed or announced whole.
  TColor matte_ = kPageWhite;
};

}  // namespace mosaiku::win32
