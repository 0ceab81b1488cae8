/*
 * Runs the page preview: a top-level window, owned by the main one, with a row of options, a
 * PageCanvas and a line of facts and zoom. The caller pushes state in through the Show methods,
 * which update the controls without raising events. What the user does arrives in Handle, passes
 * through Command, the arrows' notification or the context menu, and leaves through the callbacks
 * in events_. The message loop has to offer its messages to TakeDialogMessage first, for the Tab
 * key, the shortcuts and Enter to work. Closing the window destroys it and sets window_ to null,
 * while the object lives on until its owner deletes it.
 */
#include "mosaiku/win32/PreviewWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "PageCanvas.h"
#include "ToolTips.h"
#include "WindowClass.h"
#include "WindowDpi.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PreviewTexts.h"
#include "mosaiku/win32/FormFont.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuPagePreview";
// Clipping the children keeps the window's background from being painted over the canvas and the
// controls, which would flicker while resizing.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// The layout at 96 dots per inch: the window's margin, the gaps of the
// options row (narrow, so the row fits a preview beside the main window on
// an 800-pixel screen), a check box's square and the arrows' width.
constexpr int kMargin = 4;
constexpr int kWideGap = 8;
constexpr int kNarrowGap = 4;
constexpr int kCheckBoxSquare = 20;
constexpr int kBoxPadding = 10;
constexpr int kArrowsWidth = 16;
constexpr int kRowPadding = 8;
// The zoom's column is as wide as its widest text.
constexpr std::string_view kWidestZoom = "100.0%";
constexpr std::string_view kWidestTolerance = "10.0";

void RegisterClassOnce() {
  static const bool registered =
      (RegisterWindowClass(kClassName, DefWindowProcW, ButtonFaceBrush()), true);
  (void)registered;
}

// The digits of the number pad have virtual keys of their own, so each zoom command is listed
// twice. TranslateAcceleratorW turns a match into a WM_COMMAND that ends in Command. The
// destructor frees the table.
HACCEL CreatePreviewKeys() {
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'C', kCopyPreviewPageCommand},
                  {FVIRTKEY | FCONTROL, '1', kActualSizeCommand},
                  {FVIRTKEY | FCONTROL, VK_NUMPAD1, kActualSizeCommand},
                  {FVIRTKEY | FCONTROL, '0', kFitCommand},
                  {FVIRTKEY | FCONTROL, VK_NUMPAD0, kFitCommand}};
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

std::string TextOf(HWND control) {
  // One character more than the length, for the terminating null that GetWindowTextW writes. The
  // resize then cuts the string to the count really copied, which leaves the null out.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

bool Checked(HWND box) {
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A tolerance as the box shows it, in tenths.
std::string ToleranceText(double tolerance) {
  char text[16];
  std::snprintf(text, sizeof text, "%.*f", rules::kToleranceDecimals, tolerance);
  return text;
}

// Rounds to the nearest step, then clamps: with a step of 0.1, 3.14 becomes round(31.4) = 31
// steps, or 3.1. A value below 0 gives 0.
double RoundedToTenths(double tolerance) {
  return std::clamp(std::round(tolerance / rules::kToleranceStep) * rules::kToleranceStep, 0.0,
                    kLargestTolerance);
}

// Measured on the screen's device context, so no window is needed. The former font has to be
// selected again before the context is released, as a font must not be deleted while it is
// selected.
int TextHeight(HFONT font) {
  const HDC device = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(device, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(device, &metrics);
  SelectObject(device, before);
  ReleaseDC(nullptr, device);
  return metrics.tmHeight;
}

// The monitor's area without the taskbar. For a window that lies off every monitor, the nearest
// one is taken. GetMonitorInfoW fails unless cbSize is set.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

// Turns edges into a corner and a size: left 100 and right 500 become left 100 and width 400.
rules::DesktopRect DesktopRectOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

PreviewWindow::PreviewWindow(HWND owner, Platform& platform, Events events)
    : platform_(platform), events_(std::move(events)), owner_(owner) {
  RegisterClassOnce();
  // Made on the owner's monitor, so that it is laid out at its scale.
  RECT ownerFrame{};
  GetWindowRect(owner, &ownerFrame);
  // The size of 100 x 100 is provisional: the real one depends on the resolution, which can be
  // asked only once the window exists.
  window_ = CreateWindowExW(kWindowExStyle, kClassName, Wide(rules::kPreviewCaption).c_str(),
                            kWindowStyle, ownerFrame.left, ownerFrame.top, 100, 100, owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    throw Error("The page preview cannot be made (error " + std::to_string(GetLastError()) + ")");
  }
  HandMessagesTo<PreviewWindow, &PreviewWindow::Handle>(window_, this);
  dpi_ = WindowDpi(window_);
  font_ = CreateFormFont(dpi_);
  keys_ = CreatePreviewKeys();
  // The font and the resolution must be known by now, as the controls take both. The controls in
  // turn must exist before the resize below, whose WM_SIZE runs Layout.
  CreateControls();
  CreateToolTips();
  const RECT frame = FrameForClient(rules::ScaledToDpi(rules::kPreviewSize.width, dpi_),
                                    rules::ScaledToDpi(rules::kPreviewSize.height, dpi_),
                                    kWindowStyle, kWindowExStyle, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_SIZE comes only when the size really changes, so the first layout does not depend on it.
  Layout();
  ShowLightPageChoice(false, 0);
  ShowTransparencyChoice({});
  ShowPage(nullptr, {}, {});
}

PreviewWindow::~PreviewWindow() {
  // A window the user has closed has set window_ to null in WM_DESTROY, which leaves only the font
  // and the keys to free. The font goes after the window, whose controls use it to the end.
  if (window_ != nullptr) {
    DestroyWindow(tips_);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  DeleteObject(font_);
  DestroyAcceleratorTable(keys_);
}

void PreviewWindow::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto make = [&](const wchar_t* windowClass, std::string_view text, DWORD style, int id,
                        DWORD exStyle = 0) {
    // Made with no size, as Layout places every control. For a child window the menu argument is
    // its id, by which Control finds it and WM_COMMAND names it.
    const HWND control = CreateWindowExW(
        exStyle, windowClass, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // A control keeps only the handle of the font and does not own it, so font_ has to outlive the
    // controls or be replaced in them first, as ChangeDpi does.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  // Made in their keyboard order: the options, then the page.
  make(L"BUTTON", rules::kActualSizeCaption, WS_TABSTOP | BS_AUTOCHECKBOX, kActualSizeBox);
  make(L"BUTTON", rules::kLightPageCaption, WS_TABSTOP | BS_AUTOCHECKBOX, kLightPageBox);
  make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT, kToleranceBox, WS_EX_CLIENTEDGE);
  // UDS_SETBUDDYINT is left out, so the arrows do not write whole numbers into the box; the text
  // comes from ShowTolerance. UDS_ARROWKEYS lets the up and down keys work while the box has the
  // focus.
  const HWND arrows = make(UPDOWN_CLASSW, "", UDS_ARROWKEYS | UDS_ALIGNRIGHT, kToleranceArrows);
  SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(kToleranceBox)), 0);
  // The range counts steps, not units of tolerance. It also sets the direction: with the default
  // range, from 100 down to 0, the up arrow would count downwards.
  SendMessageW(arrows, UDM_SETRANGE32, 0,
               static_cast<LPARAM>(std::lround(kLargestTolerance / rules::kToleranceStep)));
  make(L"STATIC", rules::kMatteCaption, SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, kMatteLabel);
  const HWND matte = make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kMatteBox, WS_EX_CLIENTEDGE);
  // Limits what the user types or pastes, not what SetWindowTextW puts in.
  SendMessageW(matte, EM_LIMITTEXT, rules::kMatteLength, 0);
  make(L"BUTTON", rules::kKeepTransparentCaption, WS_TABSTOP | BS_AUTOCHECKBOX,
       kKeepTransparentBox);
  // The callbacks capture this object, which owns the canvas. The second one runs at each resize
  // of the canvas, because a fitted page then has another scale.
  canvas_ = std::make_unique<PageCanvas>(window_, kPageCanvas,
                                         PageCanvas::Events{[this](TColor color) {
                                                              if (events_.probed) {
                                                                events_.probed(color);
                                                              }
                                                            },
                                                            [this] { ShowZoom(); }});
  // A canvas starts at 96 dots per inch and does not ask for the resolution itself.
  canvas_->SetDpi(dpi_);
  // Without word wrap a line ends only at a newline, so the count in FactsLines is the number of
  // lines shown.
  make(L"STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, kFactsLine);
  make(L"STATIC", "", SS_RIGHT | SS_NOPREFIX, kZoomLine);
}

void PreviewWindow::CreateToolTips() {
  tips_ = CreateToolTipWindow(window_);
  // Setting a maximum width also lets a tip break into several lines; without it a long hint would
  // stay on one.
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, rules::ScaledToDpi(600, dpi_));
  SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
  const auto add = [&](int id, std::string_view text) {
    AddToolTip(tips_, window_, Control(id), Wide(text));
  };
  add(kActualSizeBox, rules::kActualSizeHint);
  add(kLightPageBox, rules::kLightPageHint);
  add(kToleranceBox, rules::kToleranceHint);
  add(kMatteLabel, rules::kMatteHint);
  add(kMatteBox, rules::kMatteHint);
  add(kKeepTransparentBox, rules::kKeepTransparentHint);
}

// The last line has no newline after it: "a\nb" gives 2 lines, and an empty text still takes 1.
int PreviewWindow::FactsLines() const {
  return 1 + static_cast<int>(std::count(facts_.begin(), facts_.end(), '\n'));
}

// Places the options from left to right under the top margin and the facts at the bottom, and
// gives the canvas what is left between. Reads the client size, the font, dpi_ and facts_, so it
// has to run again when one of them changes what it needs. Moving the canvas can send it a
// WM_SIZE, which comes back as ShowZoom.
void PreviewWindow::Layout() {
  const auto scaled = [&](int length) { return rules::ScaledToDpi(length, dpi_); };
  const auto textWidth = [&](std::string_view text) { return WidestTextWidth(font_, text); };
  RECT client{};
  GetClientRect(window_, &client);
  const int textHeight = TextHeight(font_);
  const int rowHeight = textHeight + scaled(kRowPadding);
  const int margin = scaled(kMargin);
  int x = margin;
  const int y = margin;
  // Puts one control at x and moves x past it, so the order of the calls below is the order on the
  // screen.
  const auto place = [&](int id, int width, int gapAfter) {
    SetWindowPos(Control(id), nullptr, x, y, width, rowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    x += width + gapAfter;
  };
  const int checkBox = scaled(kCheckBoxSquare);
  place(kActualSizeBox, checkBox + textWidth(rules::kActualSizeCaption), scaled(kWideGap));
  place(kLightPageBox, checkBox + textWidth(rules::kLightPageCaption), 0);
  const int toleranceWidth = textWidth(kWidestTolerance) + scaled(kBoxPadding);
  // No gap, so that the box and its arrows look like one control.
  place(kToleranceBox, toleranceWidth, 0);
  place(kToleranceArrows, scaled(kArrowsWidth), scaled(kNarrowGap));
  place(kMatteLabel, textWidth(rules::kMatteCaption) + scaled(kNarrowGap), 0);
  place(kMatteBox, textWidth(rules::kWidestMatte) + scaled(kBoxPadding), scaled(kNarrowGap));
  place(kKeepTransparentBox, checkBox + textWidth(rules::kKeepTransparentCaption), 0);

  const int factsHeight = FactsLines() * textHeight;
  // In a low window the facts stop at the options row instead of covering it. With a text height
  // of 13 at 96 dots per inch the row is 21 high and the canvas starts at 4 + 21 + 4 = 29. In a
  // client of 600 two lines of facts start at 600 - 4 - 26 = 570, and the canvas is 570 - 4 - 29 =
  // 537 high.
  const int factsTop =
      std::max(y + rowHeight, static_cast<int>(client.bottom) - margin - factsHeight);
  const int canvasTop = y + rowHeight + margin;
  const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
  SetWindowPos(canvas_->Handle(), nullptr, margin, canvasTop, width,
               std::max(0, factsTop - margin - canvasTop), SWP_NOZORDER | SWP_NOACTIVATE);
  // The zoom's column ends at the right margin and the facts get the rest. In a width of 392 with
  // a column of 40, the facts are 392 - 40 - 4 = 348 wide and the zoom starts at 4 + 392 - 40 =
  // 356.
  const int zoomWidth = textWidth(kWidestZoom) + scaled(kNarrowGap);
  SetWindowPos(Control(kFactsLine), nullptr, margin, factsTop,
               std::max(0, width - zoomWidth - margin), factsHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Control(kZoomLine), nullptr, margin + width - zoomWidth, factsTop, zoomWidth,
               textHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PreviewWindow::ChangeDpi(int dpi, const RECT& suggestedFrame) {
  dpi_ = dpi;
  const HFONT oldFont = font_;
  font_ = CreateFormFont(dpi_);
  // Every child gets the new font before the old one is deleted, or a control would go on drawing
  // with a dead handle.
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  DeleteObject(oldFont);
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, rules::ScaledToDpi(600, dpi_));
  canvas_->SetDpi(dpi_);
  SetWindowPos(window_, nullptr, suggestedFrame.left, suggestedFrame.top,
               suggestedFrame.right - suggestedFrame.left,
               suggestedFrame.bottom - suggestedFrame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The suggested frame may have the old size, and then no WM_SIZE comes to lay out the new font.
  Layout();
}

// Keeps the window's present size as the wish and lets PreviewWindowFrame choose the place within
// the work area of the owner's monitor. The window is moved before Raise shows it, so it does not
// appear in one place and jump to another.
void PreviewWindow::OpenBeside(const RECT& mainFrame, const RECT& trackBars) {
  RECT frame{};
  GetWindowRect(window_, &frame);
  const rules::DesktopRect place = rules::PreviewWindowFrame(
      DesktopRectOf(mainFrame), {frame.right - frame.left, frame.bottom - frame.top},
      DesktopRectOf(WorkAreaOf(owner_)), DesktopRectOf(trackBars));
  SetWindowPos(window_, nullptr, place.left, place.top, place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  Raise();
}

void PreviewWindow::Raise() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
}

void PreviewWindow::ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                             const std::string& facts) {
  // Asked before the move below, which leaves cells empty.
  const bool shows = cells != nullptr;
  canvas_->ShowPage(std::move(cells), settings);
  ShowFacts(shows ? facts : std::string(rules::kNoPhotoLoadedFacts));
  // Last, because new facts can change the layout and with it the scale of a fitted page.
  ShowZoom();
}

void PreviewWindow::ShowFacts(const std::string& facts) {
  // Counted before facts_ changes: a new layout is needed only when the number of lines differs,
  // since that alone moves the facts and the canvas.
  const int lines = FactsLines();
  facts_ = facts;
  SetWindowTextW(Control(kFactsLine), Wide(facts_).c_str());
  if (FactsLines() != lines) {
    Layout();
  }
}

// BM_SETCHECK sends no BN_CLICKED, so showing a choice here does not announce it back to the
// caller. The tolerance keeps its value while its box is disabled.
void PreviewWindow::ShowLightPageChoice(bool chosen, double tolerance) {
  SendMessageW(Control(kLightPageBox), BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
  tolerance_ = tolerance;
  ShowTolerance();
  EnableWindow(Control(kToleranceBox), chosen);
  EnableWindow(Control(kToleranceArrows), chosen);
}

void PreviewWindow::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  matte_ = transparency.matte;
  SetWindowTextW(Control(kMatteBox), Wide(rules::MatteText(matte_)).c_str());
  SendMessageW(Control(kKeepTransparentBox), BM_SETCHECK,
               transparency.keepTransparent ? BST_CHECKED : BST_UNCHECKED, 0);
}

rules::PreviewPlacement PreviewWindow::PagePlacement() const {
  return canvas_->Placement();
}

bool PreviewWindow::ShowsPage() const {
  return canvas_->ShowsPage();
}

void PreviewWindow::ShowTolerance() {
  SetWindowTextW(Control(kToleranceBox), Wide(ToleranceText(tolerance_)).c_str());
}

// Placement is worked out anew at each call, so the text is right even before the canvas has
// painted.
void PreviewWindow::ShowZoom() {
  std::string zoom;
  if (!canvas_->ShowsPage()) {
    zoom.clear();
  } else if (canvas_->CurrentZoom() == PageCanvas::Zoom::ActualSize) {
    zoom = rules::kActualSizeZoomText;
  } else {
    // At 1:1 one page pixel is one device pixel: a fitted page's share of that.
    zoom = rules::FittedZoomText(100 * canvas_->Placement().view.scale);
  }
  SetWindowTextW(Control(kZoomLine), Wide(zoom).c_str());
}

void PreviewWindow::SetZoom(bool actualSize) {
  // The shortcuts come here without a click on the box, so its mark is set too. After a click this
  // only repeats the state it has.
  SendMessageW(Control(kActualSizeBox), BM_SETCHECK, actualSize ? BST_CHECKED : BST_UNCHECKED, 0);
  canvas_->SetZoom(actualSize ? PageCanvas::Zoom::ActualSize : PageCanvas::Zoom::Fit);
  ShowZoom();
}

void PreviewWindow::CommitTolerance() {
  const std::string text = TextOf(Control(kToleranceBox));
  char* end = nullptr;
  const double typed = std::strtod(text.c_str(), &end);
  // The whole text has to be a number: "3.1x" stops at the x and is refused, as is an empty box.
  // strtod also reads "inf" and "nan", which isfinite keeps out.
  const bool whole = !text.empty() && end != nullptr && *end == '\0' && std::isfinite(typed);
  if (whole && typed >= 0 && typed <= kLargestTolerance) {
    const double tolerance = RoundedToTenths(typed);
    // Enter commits and leaving the box commits again; the second time the value is the same and
    // nothing is announced.
    if (tolerance != tolerance_) {
      tolerance_ = tolerance;
      AnnounceLightPageChoice();
    }
  }
  // A number out of range or not a number at all gives the value back.
  ShowTolerance();
}

void PreviewWindow::StepTolerance(int tenths) {
  // At either end of the range the clamp gives the old value back, and no event goes out. A held
  // arrow can send more than one step at a time.
  const double tolerance = RoundedToTenths(tolerance_ + tenths * rules::kToleranceStep);
  if (tolerance != tolerance_) {
    tolerance_ = tolerance;
    ShowTolerance();
    AnnounceLightPageChoice();
  }
}

// Reads the choice from the check box and takes the tolerance from tolerance_, which is sent even
// when the choice is off.
void PreviewWindow::AnnounceLightPageChoice() {
  const bool chosen = Checked(Control(kLightPageBox));
  EnableWindow(Control(kToleranceBox), chosen);
  EnableWindow(Control(kToleranceArrows), chosen);
  if (events_.lightPageChosen) {
    events_.lightPageChosen(chosen, tolerance_);
  }
}

void PreviewWindow::AnnounceTransparencyChoice() {
  // Only a whole "#RRGGBB" ends an edit; a colour still being typed when the
  // check box changes leaves the matte as it was.
  if (const std::optional<TColor> matte = rules::MatteOfText(TextOf(Control(kMatteBox)))) {
    matte_ = *matte;
  }
  if (events_.transparencyChosen) {
    events_.transparencyChosen(
        {.matte = matte_, .keepTransparent = Checked(Control(kKeepTransparentBox))});
  }
}

void PreviewWindow::ContextMenu(LPARAM screenPoint) {
  // The coordinates are signed: a monitor to the left of the main one has negative ones.
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: the menu opens at the page's corner.
    at = {0, 0};
    ClientToScreen(canvas_->Handle(), &at);
  }
  const std::vector<MenuEntry> entries{
      {kCopyPreviewPageCommand, std::string(rules::kCopyPageEntry)}};
  if (platform_.ChooseFromMenu(window_, at, entries) == kCopyPreviewPageCommand &&
      events_.copyAsked) {
    events_.copyAsked();
  }
}

// Takes the shortcuts as well as the controls' notifications. The commands ignore the notification
// code, while the controls test it, since an edit box also reports its focus and each change of
// its text.
void PreviewWindow::Command(int id, int notification) {
  switch (id) {
    case kCopyPreviewPageCommand:
      if (events_.copyAsked) {
        events_.copyAsked();
      }
      return;
    case kActualSizeCommand:
      SetZoom(true);
      return;
    case kFitCommand:
      SetZoom(false);
      return;
    case kActualSizeBox:
      if (notification == BN_CLICKED) {
        SetZoom(Checked(Control(kActualSizeBox)));
      }
      return;
    case kLightPageBox:
      if (notification == BN_CLICKED) {
        AnnounceLightPageChoice();
      }
      return;
    case kKeepTransparentBox:
      if (notification == BN_CLICKED) {
        AnnounceTransparencyChoice();
      }
      return;
    case kToleranceBox:
      if (notification == EN_KILLFOCUS) {
        CommitTolerance();
      }
      return;
    case kMatteBox:
      if (notification == EN_KILLFOCUS &&
          rules::MatteOfText(TextOf(Control(kMatteBox))).has_value()) {
        AnnounceTransparencyChoice();
      }
      return;
    default:
      return;
  }
}

// Returns true when the message has been dealt with, and the loop must then neither translate nor
// dispatch it. After the window has closed, window_ is null and every message is refused.
bool PreviewWindow::TakeDialogMessage(MSG& message) {
  if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
    return false;
  }
  // Enter ends an edit of a box, as leaving it does.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    if (message.hwnd == Control(kToleranceBox)) {
      CommitTolerance();
      return true;
    }
    if (message.hwnd == Control(kMatteBox)) {
      // Passed on as a loss of focus, so that Enter goes through the same test of the colour.
      Command(kMatteBox, EN_KILLFOCUS);
      return true;
    }
  }
  // The boxes keep Ctrl+C for their own text.
  const bool inBox = message.hwnd == Control(kToleranceBox) || message.hwnd == Control(kMatteBox);
  if (!inBox && TranslateAcceleratorW(window_, keys_, &message) != 0) {
    return true;
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kToleranceArrows && header->code == UDN_DELTAPOS) {
        // Up is a larger tolerance; the arrows keep no value of their own.
        StepTolerance(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        // Refuses the change, so the arrows' own position does not move and tolerance_ stays the
        // one value.
        return TRUE;
      }
      break;
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CONTEXTMENU:
      // The canvas leaves WM_CONTEXTMENU to DefWindowProcW, which hands it to the parent with the
      // canvas's handle in wParam. Requests from elsewhere get the default treatment.
      if (reinterpret_cast<HWND>(wParam) == canvas_->Handle()) {
        ContextMenu(lParam);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // With the focus on the canvas the arrow keys scroll the page at once.
      SetFocus(canvas_->Handle());
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY: {
      // What comes after (the frame's own destruction) is the system's.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      // Tells the destructor and TakeDialogMessage that there is no window any more.
      window_ = nullptr;
      tips_ = nullptr;  // owned by the window, gone with it
      // A copy, because the callback may delete this object and events_ with it while the function
      // is still running. For the same reason nothing after the call touches a member.
      const std::function<void()> closed = events_.closed;
      if (closed) {
        closed();
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace mosaiku::win32
