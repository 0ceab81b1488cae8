#include "mosaiku/win32/MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <exception>
#include <iterator>
#include <vector>

#include "BackgroundWork.h"
#include "ColorSwatch.h"
#include "PictureView.h"
#include "StartupPicture.h"
#include "ToolTips.h"
#include "WindowClass.h"
#include "WindowDpi.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PictureBoxMenu.h"
#include "mosaiku/rules/WorkTexts.h"
#include "mosaiku/win32/FormFont.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuMainWindow";
using rules::FormControl;
using rules::FormRow;
constexpr UINT_PTR kClockTimer = 1;
// A dropped file is loaded once the drop has ended, so the file manager is not
// held while the picture loads or an error box waits.
constexpr UINT kLoadDroppedFile = WM_APP + 1;
// News of the work running in the background.
constexpr UINT kBackgroundNews = WM_APP + 3;

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The push buttons; the one with the focus is the default, and the convert
// button when none has it, as in a dialog.
constexpr ControlId kPushButtons[] = {kConvertButton, kLoadButton, kAboutButton};
constexpr ControlId kFormsDefaultButton = kConvertButton;

// The controls that act, held still while the model's long work runs.
constexpr ControlId kActingControls[] = {kLoadButton,       kConvertButton,   kAboutButton,
                                         kCellSizeTrackBar, kSpacingTrackBar, kPaddingTrackBar};

// The form's own keys, translated by the program's message loop.
HACCEL CreateFormKeys() {
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'C', kCopyPageCommand},
                  {FVIRTKEY | FCONTROL, 'V', kPastePictureCommand}};
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

void RegisterClassOnce() {
  static const bool registered =
      (RegisterWindowClass(kClassName, DefWindowProcW, ButtonFaceBrush()), true);
  (void)registered;
}

// The window classes and styles of the table's kinds of control; the swatch
// and the picture box are the window's own.
const wchar_t* ClassOf(rules::ControlKind kind) {
  switch (kind) {
    case rules::ControlKind::Label:
      return L"STATIC";
    case rules::ControlKind::PushButton:
      return L"BUTTON";
    case rules::ControlKind::TrackBar:
      return TRACKBAR_CLASSW;
    case rules::ControlKind::StatusBar:
      return STATUSCLASSNAMEW;
    default:
      return nullptr;
  }
}

DWORD StyleOf(const rules::FormControlRow& row) {
  switch (row.kind) {
    case rules::ControlKind::Label:
      return SS_LEFT | SS_NOPREFIX;
    case rules::ControlKind::PushButton:
      // The buttons tell of their focus, which the default button follows.
      return WS_TABSTOP | BS_NOTIFY |
             (row.control == FormControl::ConvertButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    case rules::ControlKind::TrackBar:
      return WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM;
    case rules::ControlKind::StatusBar:
      // Its tooltips show a panel's whole text where the panel cuts it short.
      return CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | SBT_TOOLTIPS;
    default:
      return 0;
  }
}

// The table's rows with the tab stops first, in their keyboard order: the
// dialog manager tabs in the order the children were made.
std::vector<const rules::FormControlRow*> CreationOrder() {
  std::vector<const rules::FormControlRow*> order;
  for (const FormControl stop : rules::TabOrder()) {
    order.push_back(&FormRow(stop));
  }
  for (const rules::FormControlRow& row : rules::FormTable()) {
    if (row.tabIndex == rules::kNoTabStop) {
      order.push_back(&row);
    }
  }
  return order;
}

// The system menu of a fixed dialog frame: Move and Close.
void KeepMoveAndClose(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    DeleteMenu(menu, command, MF_BYCOMMAND);
  }
}

}  // namespace

MainWindow::MainWindow(Platform& platform, Options options)
    : platform_(platform), options_(std::move(options)), swatchColor_(RGB(255, 255, 255)) {
  RegisterClassOnce();
  // Made at 96 dots per inch, then sized for the monitor it is on.
  const RECT frame = FrameForClient(rules::kFormWidth, rules::kFormHeight, kWindowStyle,
                                    kWindowExStyle, rules::kFormDpi);
  window_ = CreateWindowExW(kWindowExStyle, kClassName, Wide(rules::kWindowCaption).c_str(),
                            kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  if (window_ == nullptr) {
    throw Error("The window cannot be made (error " + std::to_string(GetLastError()) + ")");
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  KeepMoveAndClose(window_);
  dpi_ = WindowDpi(window_);
  FitFrameToForm();
  font_ = CreateFormFont(dpi_);
  keys_ = CreateFormKeys();
  CreateControls();
  CreateToolTips();
  picture_->SetPicture(
      std::make_shared<const Picture>(DecodeStartupPicture(platform_.DisplayDepth())));
  background_ = std::make_unique<BackgroundWork>(window_, kBackgroundNews);
  model_ = std::make_unique<form::FormModel>(static_cast<form::FormView&>(*this));
  model_->SetCopyLimits(options_.largestClipboardPicture, options_.largestPastedCopy);
  DragAcceptFiles(window_, TRUE);
  SetTimer(window_, kClockTimer, static_cast<UINT>(options_.clockInterval.count()), nullptr);
}

MainWindow::~MainWindow() {
  // The work in the background ends before what it reports to.
  background_.reset();
  preview_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  DestroyWindow(swatchTip_);
  DestroyWindow(factsTip_);
  DeleteObject(font_);
  DestroyAcceleratorTable(keys_);
}

void MainWindow::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const rules::FormControlRow* row : CreationOrder()) {
    const rules::FormRect place = rules::ScaledToDpi(row->place, dpi_);
    const ControlId id = IdOf(row->control);
    switch (row->kind) {
      case rules::ControlKind::Swatch:
        CreateColorSwatch(window_, id, {place.left, place.top, place.Right(), place.Bottom()});
        continue;
      case rules::ControlKind::PictureBox:
        picture_ = std::make_unique<PictureView>(
            window_, id, RECT{place.left, place.top, place.Right(), place.Bottom()},
            PictureView::Mouse{[this](int x, int y) { ProbeAt(x, y); },
                               [this](int x, int y) { ProbeAt(x, y); },
                               [this] { model_->PictureBoxDoubleClicked(); }});
        continue;
      default:
        break;
    }
    // The status bar's text is its panel's, set below.
    const std::string_view text = row->kind == rules::ControlKind::StatusBar ? "" : row->caption;
    HWND created = CreateWindowExW(
        0, ClassOf(row->kind), Wide(text).c_str(), WS_CHILD | WS_VISIBLE | StyleOf(*row),
        place.left, place.top, place.width, place.height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (row->kind == rules::ControlKind::TrackBar) {
      const rules::TrackBarRange range = row->range;
      SendMessageW(created, TBM_SETRANGEMIN, FALSE, range.minimum);
      SendMessageW(created, TBM_SETRANGEMAX, FALSE, range.maximum);
      SendMessageW(created, TBM_SETTICFREQ, static_cast<WPARAM>(range.tickEvery), 0);
      SendMessageW(created, TBM_SETLINESIZE, 0, range.lineStep);
      SendMessageW(created, TBM_SETPAGESIZE, 0, range.pageStep);
      SendMessageW(created, TBM_SETPOS, TRUE, range.minimum);
    }
  }
  SetStatusPanels();
  SetStatusPanel(0, std::string(rules::kStatusPanelText));
  lastFocus_ = Control(IdOf(rules::TabOrder().front()));
}

void MainWindow::SetStatusPanels() {
  int panelEnds[] = {rules::ScaledToDpi(rules::kFirstStatusPanelWidth, dpi_), -1};
  SendMessageW(Control(kStatusBar), SB_SETPARTS, 2, reinterpret_cast<LPARAM>(panelEnds));
}

void MainWindow::FitFrameToForm() {
  const RECT frame = FrameForClient(rules::ScaledToDpi(rules::kFormWidth, dpi_),
                                    rules::ScaledToDpi(rules::kFormHeight, dpi_), kWindowStyle,
                                    kWindowExStyle, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::ChangeDpi(int dpi, const RECT& suggestedFrame) {
  dpi_ = dpi;
  const HFONT oldFont = font_;
  font_ = CreateFormFont(dpi_);
  for (const rules::FormControlRow& row : rules::FormTable()) {
    const rules::FormRect place = rules::ScaledToDpi(row.place, dpi_);
    const HWND control = Control(IdOf(row.control));
    SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  SetStatusPanels();
  SendMessageW(factsTip_, TTM_SETMAXTIPWIDTH, 0, rules::ScaledToDpi(600, dpi_));
  DeleteObject(oldFont);
  // Where the system would have the window on the monitor it moved to.
  SetWindowPos(window_, nullptr, suggestedFrame.left, suggestedFrame.top,
               suggestedFrame.right - suggestedFrame.left,
               suggestedFrame.bottom - suggestedFrame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::CreateToolTips() {
  const auto addTool = [&](HWND tip, ControlId id, const std::wstring& text) {
    AddToolTip(tip, window_, Control(id), text);
  };
  // The swatch's hint shows after half a second of hovering, for two and a half.
  swatchTip_ = CreateToolTipWindow(window_);
  SendMessageW(swatchTip_, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
  SendMessageW(swatchTip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
  addTool(swatchTip_, kSwatch, Wide(rules::kSwatchHint));
  // The page facts run over several lines and stay while they are read.
  factsTip_ = CreateToolTipWindow(window_);
  SendMessageW(factsTip_, TTM_SETMAXTIPWIDTH, 0, rules::ScaledToDpi(600, dpi_));
  SendMessageW(factsTip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
  addTool(factsTip_, kConvertButton, L"");
  addTool(factsTip_, kCellSizeTrackBar, L"");
}

void MainWindow::ShowAtStart(int showCommand, const std::filesystem::path& picture) {
  // The prompt stands alone (its modal loop keeps the clock's timer running);
  // the window shows once it is answered, and the picture loads over it, as
  // a chosen file: a picture that fails shows its error there and the window stays.
  showOnAnswer_ = showCommand;
  model_->Start(picture);
  ShowAtStartNow();
}

void MainWindow::ShowAtStartNow() {
  if (!showOnAnswer_ || window_ == nullptr) {
    return;
  }
  const int showCommand = *showOnAnswer_;
  showOnAnswer_.reset();
  CentreOnWorkArea();
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

void MainWindow::CentreOnWorkArea() {
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(window_, nullptr, (workArea.left + workArea.right - width) / 2,
               (workArea.top + workArea.bottom - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::LoadChosenFile(const std::filesystem::path& path) {
  model_->LoadChosenFile(path);
}

void MainWindow::OpenPagePreview() {
  model_->MenuChosen(rules::PictureBoxEntry::PagePreview);
}

bool MainWindow::Loaded() const {
  return model_->Loaded();
}

bool MainWindow::WorkRunning() const {
  return model_->WorkRunning();
}

bool MainWindow::TakeDialogMessage(MSG& message) {
  if (PreviewWindow* preview = Preview();
      preview != nullptr && preview->TakeDialogMessage(message)) {
    return true;
  }
  // Only the keys pressed in the form: a box or menu of its own keeps them.
  const bool inForm = message.hwnd == window_ || IsChild(window_, message.hwnd);
  if (inForm && TranslateAcceleratorW(window_, keys_, &message) != 0) {
    return true;
  }
  const bool taken = IsDialogMessageW(window_, &message) != FALSE;
  // The dialog manager restyles the buttons itself as a key moves the focus,
  // not always as a dialog shows them: the focus decides once it has moved.
  if (taken && inForm && message.message == WM_KEYDOWN) {
    ShowDefaultButtonFor(GetFocus());
  }
  return taken;
}

const Picture& MainWindow::CurrentPicture() const {
  return picture_->CurrentPicture();
}

std::string MainWindow::ToolTipText(ControlId id) const {
  std::wstring text(4096, L'\0');
  if (id == kStatusBar) {
    SendMessageW(Control(kStatusBar), SB_GETTIPTEXTW, MAKEWPARAM(0, text.size()),
                 reinterpret_cast<LPARAM>(text.data()));
    return Utf8(text.c_str());
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(id));
  tool.lpszText = text.data();
  SendMessageW(id == kSwatch ? swatchTip_ : factsTip_, TTM_GETTEXTW, text.size(),
               reinterpret_cast<LPARAM>(&tool));
  return Utf8(text.c_str());
}

void MainWindow::ShowViewError(const std::function<void()>& act) noexcept {
  try {
    act();
  } catch (const std::exception& error) {
    ShowMessage(std::string(rules::kApplicationTitle), rules::ErrorBoxText(MessageOf(error)),
                form::MessageIcon::Error);
  } catch (...) {
    ShowMessage(std::string(rules::kApplicationTitle), rules::ErrorBoxText(rules::kUnexpectedError),
                form::MessageIcon::Error);
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* mainWindow = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (mainWindow == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The model guards its own calls; what the window's own code throws stops
  // here, never crossing the system's frames.
  LRESULT result = 0;
  mainWindow->ShowViewError([&] { result = mainWindow->Handle(message, wParam, lParam); });
  return result;
}

LRESULT MainWindow::Command(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCopyPageCommand:
      model_->CopyPage();
      return 0;
    case kPastePictureCommand:
      model_->PastePicture();
      return 0;
    case kPagePreviewCommand:
      OpenPagePreview();
      return 0;
    default:
      break;
  }
  if (HIWORD(wParam) == BN_SETFOCUS) {
    ShowDefaultButtonFor(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  if (HIWORD(wParam) == BN_KILLFOCUS) {
    ShowDefaultButtonFor(nullptr);
    return 0;
  }
  // A button that tells of its focus reports the second click of a
  // double click as a double click: it is a click all the same.
  if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED) {
    switch (LOWORD(wParam)) {
      case kLoadButton:
        model_->LoadClicked();
        return 0;
      case kConvertButton:
        model_->ConvertClicked();
        return 0;
      case kAboutButton:
        model_->AboutClicked();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window_, WM_COMMAND, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return Command(wParam, lParam);
    case WM_HSCROLL:
      // Every notification is a move: each step, each key, and the one that
      // ends the action, moved or not.
      if (lParam != 0) {
        TrackBarMoved(reinterpret_cast<HWND>(lParam));
      }
      return 0;
    case WM_TIMER:
      if (wParam == kClockTimer) {
        model_->ClockTicked();
      }
      return 0;
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back when
      // the form is active again (at start, after a box, after Alt+Tab).
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus();
      } else if (HIWORD(wParam) == 0) {
        GiveBackFocus();
      }
      return 0;
    case WM_SETFOCUS:
      GiveBackFocus();
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another scale, or the scale changed: the form
      // again from the table at the new dots per inch.
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_GETFONT:
      // The form's face, for the windows it owns (the progress window).
      return reinterpret_cast<LRESULT>(font_);
    case DM_GETDEFID:
      // What Enter presses where the focus is on no push button.
      return MAKELRESULT(kFormsDefaultButton, DC_HASDEFID);
    case WM_SETTINGCHANGE:
      if (lParam != 0 && std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)) == L"intl") {
        model_->LocaleChanged();
      }
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == Control(kPictureBox)) {
        PictureBoxMenu(lParam);
        return 0;
      }
      break;
    case WM_DROPFILES:
      DroppedFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kLoadDroppedFile:
      model_->LoadChosenFile(droppedFile_);
      return 0;
    case kForgetPreview:
      if (preview_ != nullptr && !preview_->IsOpen()) {
        preview_.reset();
      }
      return 0;
    case kBackgroundNews:
      background_->Take(wParam, lParam);
      return 0;
    case WM_CLOSE:
      // Closing during work stops it; the model closes the window once it has.
      if (model_->CloseAsked()) {
        DestroyWindow(window_);
      }
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kClockTimer);
      window_ = nullptr;
      if (options_.quitWhenClosed) {
        PostQuitMessage(0);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::TrackBarMoved(HWND trackBar) {
  for (const rules::FormControlRow& row : rules::FormTable()) {
    if (row.kind == rules::ControlKind::TrackBar && Control(IdOf(row.control)) == trackBar) {
      model_->TrackBarMoved(row.control,
                            static_cast<int>(SendMessageW(trackBar, TBM_GETPOS, 0, 0)));
    }
  }
}

void MainWindow::ProbeAt(int x, int y) {
  model_->PictureProbed(picture_->ColorAt(x, y));
}

void MainWindow::PictureBoxMenu(LPARAM screenPoint) {
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: the menu opens at the box's corner.
    at = {0, 0};
    ClientToScreen(Control(kPictureBox), &at);
  }
  // The entries in the order every window shows them, each with the command
  // its key or button sends.
  const auto commandOf = [](rules::PictureBoxEntry entry) {
    switch (entry) {
      case rules::PictureBoxEntry::PagePreview:
        return static_cast<int>(kPagePreviewCommand);
      case rules::PictureBoxEntry::LoadPicture:
        return static_cast<int>(kLoadButton);
      case rules::PictureBoxEntry::CopyPage:
        return static_cast<int>(kCopyPageCommand);
      case rules::PictureBoxEntry::PastePicture:
        return static_cast<int>(kPastePictureCommand);
    }
    return 0;
  };
  std::vector<MenuEntry> entries;
  for (const rules::PictureBoxEntry entry : rules::kPictureBoxMenu) {
    entries.push_back({commandOf(entry), std::string(rules::PictureBoxEntryText(entry))});
  }
  const int chosen = platform_.ChooseFromMenu(window_, at, entries);
  for (const rules::PictureBoxEntry entry : rules::kPictureBoxMenu) {
    if (chosen != 0 && commandOf(entry) == chosen) {
      model_->MenuChosen(entry);
    }
  }
}

void MainWindow::DroppedFiles(HDROP drop) {
  std::wstring name;
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) >= 1) {
    name.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  }
  DragFinish(drop);
  if (name.empty() || !model_->TakesDrop()) {
    return;
  }
  droppedFile_ = name;
  PostMessageW(window_, kLoadDroppedFile, 0, 0);
}

RECT MainWindow::TrackBarsOnScreen() const {
  RECT bars{};
  for (const ControlId id : {kCellSizeTrackBar, kSpacingTrackBar, kPaddingTrackBar}) {
    RECT bar{};
    GetWindowRect(Control(id), &bar);
    UnionRect(&bars, &bars, &bar);
  }
  return bars;
}

void MainWindow::RememberFocus() {
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) {
    lastFocus_ = focus;
  }
}

void MainWindow::GiveBackFocus() {
  // A control held or gone meanwhile leaves it to the first tab stop, as in a
  // dialog; while every stop is held (during work) the frame keeps it.
  HWND focus = lastFocus_;
  if (focus == nullptr || !IsChild(window_, focus) || !IsWindowEnabled(focus)) {
    focus = GetNextDlgTabItem(window_, nullptr, FALSE);
  }
  if (focus != nullptr && focus != window_) {
    SetFocus(focus);
  }
}

void MainWindow::ShowDefaultButtonFor(HWND focus) {
  ControlId chosen = kFormsDefaultButton;
  for (const ControlId button : kPushButtons) {
    if (focus != nullptr && focus == Control(button)) {
      chosen = button;
    }
  }
  for (const ControlId button : kPushButtons) {
    const LONG_PTR type = chosen == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    const HWND control = Control(button);
    if ((GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) != type) {
      SendMessageW(control, BM_SETSTYLE, static_cast<WPARAM>(type), TRUE);
    }
  }
}

}  // namespace mosaiku::win32
