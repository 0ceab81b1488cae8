/*
 * Runs a piece of work on a second thread while the calling thread keeps pumping messages, and
 * puts up a progress window if the work takes long enough. The worker reports its end through an
 * event, and the loop waits on that event and on the message queue together. Cancelling is a
 * request: the window's procedure calls the caller's function, and the loop goes on until the work
 * really returns. Only then are the thread joined, the window destroyed, and a held quit code or
 * exception passed on.
 */
#include "WorkOffTheLoop.h"

#include <commctrl.h>

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "WindowClass.h"
#include "WindowDpi.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuProgress";
constexpr DWORD kRefreshMilliseconds = 100;
constexpr int kSteps = 100;
constexpr int kBarId = 1;

// Manual-reset and initially unset, so once signalled it stays signalled, even if the work ends
// before the loop first waits.
class EventHandle {
 public:
  EventHandle() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~EventHandle() { CloseHandle(handle_); }
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  HANDLE Get() const noexcept { return handle_; }

 private:
  HANDLE handle_;
};

LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* cancel =
      reinterpret_cast<const std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Escape arrives here as IDCANCEL too, through IsDialogMessageW. Returning 0 for WM_CLOSE keeps
  // the window up until its owner object destroys it.
  if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
    // Null for messages sent during creation, before the constructor stores the pointer.
    if (cancel != nullptr) {
      (*cancel)();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The progress window: a label, a bar and Cancel, owned by the main window.
class ProgressWindow {
 public:
  ProgressWindow(HWND owner, const WorkProgress& progress) {
    // The static initialiser registers the class once, however many progress windows follow.
    static const bool registered =
        (RegisterWindowClass(kClassName, ProgressProcedure, ButtonFaceBrush()), true);
    (void)registered;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Laid out at 96 dots per inch and scaled to its owner's, as its face is.
    const int dpi = WindowDpi(owner);
    const auto scaled = [dpi](int length) { return rules::ScaledToDpi(length, dpi); };
    const RECT frame = FrameForClient(scaled(360), scaled(100), style, WS_EX_DLGMODALFRAME, dpi);
    RECT ownerPlace{};
    GetWindowRect(owner, &ownerPlace);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    wchar_t caption[256] = L"";
    GetWindowTextW(owner, caption, 256);
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, caption, style,
                              (ownerPlace.left + ownerPlace.right - width) / 2,
                              (ownerPlace.top + ownerPlace.bottom - height) / 2, width, height,
                              owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Stores an address, not a copy, so `progress` must outlive the window.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&progress.cancel));
    const auto font = static_cast<WPARAM>(SendMessageW(owner, WM_GETFONT, 0, 0));
    const auto child = [&](const wchar_t* className, const std::wstring& text, DWORD childStyle,
                           RECT place, int id) {
      // `place` holds left, top, width and height, so its right and bottom are sizes, not edges.
      HWND control = CreateWindowExW(
          0, className, text.c_str(), WS_CHILD | WS_VISIBLE | childStyle, scaled(place.left),
          scaled(place.top), scaled(place.right), scaled(place.bottom), window_,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
      SendMessageW(control, WM_SETFONT, font, FALSE);
      return control;
    };
    child(L"STATIC", Wide(progress.label), SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, {10, 10, 340, 16},
          0);
    bar_ = child(PROGRESS_CLASSW, L"", 0, {10, 34, 340, 18}, kBarId);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kSteps);
    child(L"BUTTON", L"Cancel", WS_TABSTOP | BS_DEFPUSHBUTTON, {275, 66, 75, 25}, IDCANCEL);
    ShowWindow(window_, SW_SHOWNORMAL);
  }
  ~ProgressWindow() { DestroyWindow(window_); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  HWND Handle() const noexcept { return window_; }
  void ShowShare(double share) {
    // A share of 0.256 becomes step 26 of 100.
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(std::lround(share * kSteps)), 0);
  }

 private:
  HWND window_ = nullptr;
  HWND bar_ = nullptr;
};

}  // namespace

void RunWithProgress(HWND owner, const WorkProgress& progress, const std::function<void()>& work) {
  EventHandle done;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      // An exception leaving the thread function would end the process, so it is carried across.
      failure = std::current_exception();
    }
    SetEvent(done.Get());
  });
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<ProgressWindow> dialog;
  std::optional<WPARAM> quitCode;
  const HANDLE waited = done.Get();
  // A message or the timeout also ends the wait, with another result, and runs the body; the
  // timeout keeps the bar moving when no input comes.
  while (MsgWaitForMultipleObjects(1, &waited, FALSE, kRefreshMilliseconds, QS_ALLINPUT) !=
         WAIT_OBJECT_0) {
    MSG message;
    // Empties the queue, since the next wait would not wake for messages already seen but left
    // there.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The loop can't leave yet: the worker still uses this function's locals.
        quitCode = message.wParam;
        progress.cancel();
        continue;
      }
      if (dialog == nullptr || !IsDialogMessageW(dialog->Handle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    // Work that ends within the delay never shows a window, nor is one opened after a quit.
    if (dialog == nullptr && !quitCode &&
        std::chrono::steady_clock::now() - started >= progress.delay) {
      dialog = std::make_unique<ProgressWindow>(owner, progress);
      if (progress.shown) {
        progress.shown(dialog->Handle());
      }
    }
    if (dialog != nullptr) {
      dialog->ShowShare(progress.shareDone());
    }
  }
  // After the join `failure` can be read without a lock.
  worker.join();
  dialog.reset();
  if (quitCode) {
    // Must precede the rethrow, which would otherwise lose the quit.
    PostQuitMessage(static_cast<int>(*quitCode));
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace mosaiku::win32
