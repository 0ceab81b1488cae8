// The main window as the form model's view: what the model tells it shown
// with Win32, the desktop asked through the platform, the long work carried
// out off the message loop.
// clang-format off
#include "mosaiku/win32/MainWindow.h"
#include <commctrl.h>
// clang-format on

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "BackgroundWork.h"
#include "ColorSwatch.h"
#include "PictureView.h"
#include "WorkOffTheLoop.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/win32/ClipboardFormats.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

// The controls that act, held still while the model's long work runs.
constexpr ControlId kActingControls[] = {kLoadButton,       kConvertButton,   kAboutButton,
                                         kCellSizeTrackBar, kSpacingTrackBar, kPaddingTrackBar};

// The copy's PNG as a bitmap for the programs that take no PNG: its own
// pixels, read back by the program's decoder, which keeps an untagged PNG's
// values exactly.
std::string BitmapOfPng(const std::string& png) {
  DecodeWatch watch;
  const Picture picture = LoadPictureBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), 32, watch);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor color = picture.Pixel(x, y);
      pixels.push_back(0xFF000000u | (std::uint32_t{RedOf(color)} << 16) |
                       (std::uint32_t{GreenOf(color)} << 8) | BlueOf(color));
    }
  }
  return ClipboardBitmap(pixels, picture.Width(), picture.Height());
}

// The preview held still while a box or dialog of the main window waits, as
// the main window is: a box answers for the whole program.
class PreviewHeldForBox {
 public:
  explicit PreviewHeldForBox(PreviewWindow* preview)
      : preview_(preview != nullptr && IsWindowEnabled(preview->Handle()) ? preview->Handle()
                                                                          : nullptr) {
    if (preview_ != nullptr) {
      EnableWindow(preview_, FALSE);
    }
  }
  ~PreviewHeldForBox() {
    if (preview_ != nullptr && IsWindow(preview_)) {
      EnableWindow(preview_, TRUE);
    }
  }
  PreviewHeldForBox(const PreviewHeldForBox&) = delete;
  PreviewHeldForBox& operator=(const PreviewHeldForBox&) = delete;

 private:
  HWND preview_;
};

std::size_t HashOf(const std::string& bytes) {
  return std::hash<std::string_view>{}(bytes);
}

}  // namespace

void MainWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, Wide(caption).c_str());
}

void MainWindow::SetControlText(rules::FormControl control, const std::string& text) {
  SetWindowTextW(Control(IdOf(control)), Wide(text).c_str());
}

void MainWindow::SetToolTip(rules::FormControl control, const std::string& text) {
  const std::wstring wide = Wide(text);
  if (control == rules::FormControl::StatusBar) {
    // Panel 0's, which may cut a long line short.
    SendMessageW(Control(kStatusBar), SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(IdOf(control)));
  tool.lpszText = const_cast<wchar_t*>(wide.c_str());
  SendMessageW(control == rules::FormControl::Swatch ? swatchTip_ : factsTip_, TTM_UPDATETIPTEXTW,
               0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::SetStatusPanel(int panel, const std::string& text) {
  SendMessageW(Control(kStatusBar), SB_SETTEXTW, static_cast<WPARAM>(panel),
               reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void MainWindow::HoldActingControls(bool held) {
  if (window_ == nullptr) {
    return;
  }
  for (const ControlId id : kActingControls) {
    EnableWindow(Control(id), held ? FALSE : TRUE);
  }
  if (!held) {
    SetFocus(Control(kConvertButton));
  }
}

void MainWindow::ShowPicture(std::shared_ptr<const Picture> picture) {
  picture_->SetPicture(std::move(picture));
}

void MainWindow::ShowSwatch(TColor color) {
  swatchColor_ = color;
  SetSwatchColor(Control(kSwatch), color);
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text,
                             form::MessageIcon icon) {
  try {
    const PreviewHeldForBox held(Preview());
    platform_.ShowMessage(window_, caption, text, icon);
  } catch (...) {
    // Nothing is left to show a message with; the window stays usable.
  }
}

void MainWindow::AskYesNo(const std::string& caption, const std::string& text,
                          form::DefaultAnswer defaultAnswer,
                          std::function<void(bool yes)> answered) {
  bool yes = false;
  {
    const PreviewHeldForBox held(Preview());
    yes = platform_.AskYesNo(window_, caption, text, defaultAnswer);
  }
  // The start-up prompt stood alone; the window shows once it is answered.
  ShowAtStartNow();
  answered(yes);
}

void MainWindow::ChooseFileToOpen(
    const form::OpenDialog& dialog,
    std::function<void(std::optional<std::filesystem::path>)> chosen) {
  std::optional<std::filesystem::path> file;
  {
    const PreviewHeldForBox held(Preview());
    file = platform_.ChooseFileToOpen(window_, dialog.filters, dialog.startName);
  }
  chosen(std::move(file));
}

std::optional<std::string> MainWindow::OpenInShell(const std::string& target) {
  return platform_.OpenInShell(target);
}

void MainWindow::PutOnClipboard(form::ClipboardPage page) {
  // Made beside the PNG while the copy ran; made now for a PNG it was not.
  std::string dib = !copiedBitmap_.empty() && copiedPngHash_ == HashOf(page.png)
                        ? std::move(copiedBitmap_)
                        : BitmapOfPng(page.png);
  const ClipboardPage offered{std::move(page.html), std::move(page.png), std::move(dib)};
  copiedBitmap_.clear();
  platform_.PutOnClipboard(window_, offered);
}

void MainWindow::ReadClipboardPicture(
    std::function<void(std::optional<form::ClipboardPicture>)> read) {
  std::optional<ClipboardPicture> found = platform_.ReadClipboardPicture(window_);
  if (!found) {
    read(std::nullopt);
    return;
  }
  form::ClipboardPicture picture{std::move(found->file), std::move(found->png), nullptr};
  if (found->bitmap) {
    picture.bitmap = std::make_shared<const Picture>(std::move(*found->bitmap));
  }
  read(std::move(picture));
}

void MainWindow::RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                             std::function<void(form::WorkOutcome)> done) {
  form::WorkProgress progress;
  // The tests' watch of the rows done, for each kind of work.
  std::visit(
      [&](const auto& each) {
        using Order = std::decay_t<decltype(each)>;
        if constexpr (std::is_same_v<Order, form::LoadOrder>) {
          progress.rowsDone = options_.rowsDecoded;
        } else if constexpr (std::is_same_v<Order, form::ExportOrder>) {
          progress.rowsDone = options_.rowWritten;
        } else if constexpr (std::is_same_v<Order, form::CopyOrder>) {
          progress.rowsDone = options_.rowsMerged;
        }
      },
      order);
  const bool copy = std::holds_alternative<form::CopyOrder>(order);
  form::WorkOutcome outcome;
  std::string bitmap;
  heldWork_ = &progress;
  struct Forget {
    form::WorkProgress*& held;
    ~Forget() { held = nullptr; }
  } forget{heldWork_};
  RunWithProgress(
      window_,
      WorkProgress{progressLabel, options_.progressDelay, [&] { return progress.ShareDone(); },
                   [&] { progress.Cancel(); }, options_.progressShown},
      [&] {
        outcome = form::CarryOut(order, progress);
        // The bitmap beside the PNG, still off the message loop.
        if (copy && outcome.status == form::WorkOutcome::Status::Done && !progress.Cancelled()) {
          bitmap = BitmapOfPng(std::get<form::CopiedPage>(outcome.result).page.png);
        }
      });
  if (copy && !bitmap.empty()) {
    copiedPngHash_ = HashOf(std::get<form::CopiedPage>(outcome.result).page.png);
    copiedBitmap_ = std::move(bitmap);
  }
  done(std::move(outcome));
}

void MainWindow::CancelHeldWork() {
  if (heldWork_ != nullptr) {
    heldWork_->Cancel();
  }
}

void MainWindow::StartBackgroundWork(form::WorkOrder order,
                                     std::function<void(int percentDone)> progressed,
                                     std::function<void(form::WorkOutcome)> done) {
  background_->Start(std::move(order), std::move(progressed), std::move(done));
}

void MainWindow::StopBackgroundWork() {
  background_->Stop();
}

void MainWindow::CloseWindow() {
  // Once the work's own frames are over.
  if (window_ != nullptr) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

rules::RegionalTimeSettings MainWindow::TimeSettings() {
  return platform_.TimeSettings();
}

rules::TimeOfDay MainWindow::LocalTime() {
  return platform_.LocalTime();
}

std::filesystem::path MainWindow::PageFolder() {
  return platform_.PageFolder();
}

int MainWindow::DisplayDepth() {
  return platform_.DisplayDepth();
}

int MainWindow::ProcessorCores() {
  return platform_.ProcessorCores();
}

}  // namespace mosaiku::win32
