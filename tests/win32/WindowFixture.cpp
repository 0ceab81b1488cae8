/*
 * Drives a real MainWindow from the test's own thread, against a fake platform and a temporary
 * folder. Input helpers send or post the messages that a user's action would produce, and most
 * then call Pump so that their effects are done before the test looks. Open must come before the
 * helpers that reach a control, since they go through the window it makes. Text is read back from
 * the controls as UTF-8.
 */
#include "WindowFixture.h"

#include <atomic>
#include <cstdlib>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {

void WindowTest::SetUp() {
  // The process id keeps programs running side by side apart, and the counter keeps apart the
  // tests within one program.
  static std::atomic<int> made{0};
  folder =
      std::filesystem::temp_directory_path() /
      ("mosaiku-win32-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
  std::filesystem::create_directories(folder);
  platform.pageFolder = folder;
  options.progressDelay = std::chrono::hours(1);
}

void WindowTest::TearDown() {
  // The window goes before its folder, and the loop is turned once more for messages still queued.
  // Pump therefore has to accept a null window.
  window.reset();
  Pump();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void WindowTest::Open(const std::filesystem::path& picture) {
  window = std::make_unique<MainWindow>(platform, options);
  window->ShowAtStart(SW_SHOWNOACTIVATE, picture);
  Pump();
}

std::string WindowTest::Text(HWND control) const {
  // The extra character is room for the terminating null, which the resize to the copied length
  // then drops.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

std::string WindowTest::StatusPanel(int panel) const {
  // The low word of the answer is the length; the high word holds the panel's drawing style.
  const auto length = LOWORD(SendMessageW(Control(kStatusBar), SB_GETTEXTLENGTHW, panel, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(Control(kStatusBar), SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return Utf8(text);
}

void WindowTest::Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (window != nullptr && window->Handle() != nullptr && window->TakeDialogMessage(message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::filesystem::path WindowTest::WritePhoto(const std::string& name, int width, int height) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The divisor is at least 1, so a photo one pixel wide does not divide by zero. At width 5
      // the reds run 0, 63, 127, 191, 255.
      rgb.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)));
      rgb.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)));
      rgb.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
    }
  }
  const std::filesystem::path path =
      folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
  testing_support::WriteFile(path, testing_support::CompressRgb(width, height, rgb));
  return path;
}

void WindowTest::LoadThroughDialog(const std::filesystem::path& photo) {
  // The answer is set first because the click runs the button's handler before it returns.
  platform.fileToChoose = photo;
  ClickButton(kLoadButton);
}

void WindowTest::PressControl(char letter) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // Posted keys leave the thread's key state alone, so Ctrl is marked down here, by the high bit,
  // and must stay so until both messages are pumped.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  const HWND focus = Control(kConvertButton);
  SetFocus(focus);
  PostMessageW(focus, WM_KEYDOWN, static_cast<WPARAM>(letter), 1);
  Pump();
  PostMessageW(focus, WM_KEYUP, static_cast<WPARAM>(letter), (3u << 30) | 1);
  Pump();
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

void WindowTest::RightClickPictureBox() {
  POINT at{20, 20};
  // WM_CONTEXTMENU carries screen coordinates, not the control's own.
  ClientToScreen(Control(kPictureBox), &at);
  SendMessageW(Control(kPictureBox), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Control(kPictureBox)),
               MAKELPARAM(at.x, at.y));
  Pump();
}

void WindowTest::ClickButton(ControlId id) {
  SendMessageW(Control(id), BM_CLICK, 0, 0);
  Pump();
}

void WindowTest::PressAlt(char letter) {
  const HWND focus = Control(kConvertButton);
  SetFocus(focus);
  // Bit 29 says Alt is held; the key-up below adds bits 30 and 31, for a key that was down and is
  // now released.
  PostMessageW(focus, WM_SYSKEYDOWN, static_cast<WPARAM>(letter), (1 << 29) | 1);
  Pump();
  PostMessageW(focus, WM_SYSKEYUP, static_cast<WPARAM>(letter), (1 << 29) | (3u << 30) | 1);
  Pump();
}

void WindowTest::MoveTrackBar(ControlId id, int position, int notification) {
  // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand.
  SendMessageW(Control(id), TBM_SETPOS, TRUE, position);
  SendMessageW(window->Handle(), WM_HSCROLL, MAKEWPARAM(notification, position),
               reinterpret_cast<LPARAM>(Control(id)));
}

void WindowTest::MouseOnPictureBox(UINT message, WPARAM keys, int x, int y) {
  // Going through short keeps coordinates left of or above the box: -5 is packed as 0xFFFB and
  // reads back as -5 when taken as signed.
  SendMessageW(Control(kPictureBox), message, keys,
               MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                          static_cast<WORD>(static_cast<short>(y))));
}

int WindowTest::ScreenDpi() {
  const char* dpi = std::getenv("MOSAIKU_TEST_DPI");
  return dpi == nullptr ? rules::kFormDpi : std::atoi(dpi);
}

void WindowTest::MoveToMonitorAt(int dpi) {
  const HWND handle = window->Handle();
  RECT frame{0, 0, rules::ScaledToDpi(rules::kFormWidth, dpi),
             rules::ScaledToDpi(rules::kFormHeight, dpi)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE)));
  // Adding the borders moves the left and top edges below zero; the shift brings them to 0 and
  // keeps the size.
  OffsetRect(&frame, -frame.left, -frame.top);
  SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
  Pump();
}

}  // namespace mosaiku::win32::testing
