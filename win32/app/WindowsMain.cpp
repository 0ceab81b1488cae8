// The Windows window program: mosaiku.exe [PICTURE]
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <memory>

#include "mosaiku/core/MessageText.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/win32/MainWindow.h"
#include "mosaiku/win32/WideText.h"
#include "mosaiku/win32/WindowsPlatform.h"

namespace {

using mosaiku::win32::MessageIcon;

// The picture named on the command line (Open With, or a drop on the
// program's icon), as a full path; empty without one.
std::filesystem::path PictureArgument() {
  int count = 0;
  // The pointers and the strings they point to come in one block, so a single LocalFree releases
  // them all, on every return.
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  // The first entry is the program itself: "mosaiku.exe a.png" gives a count of 2 and the picture
  // at index 1. Further arguments are ignored.
  if (arguments == nullptr || count < 2) {
    return {};
  }
  std::error_code ignored;
  // A path that cannot be resolved comes back empty instead of throwing, the same as no argument.
  return std::filesystem::absolute(arguments.get()[1], ignored);
}

int RunMessageLoop(mosaiku::win32::MainWindow& window) {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, so a plain non-zero test would keep
  // looping on errors.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Messages can still arrive once the window is gone. A key it takes must skip the dispatch
    // below, or it would act twice.
    if (window.Handle() != nullptr && window.TakeDialogMessage(message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's file handlers may be COM servers.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  mosaiku::win32::WindowsPlatform platform;
  const std::string title(mosaiku::rules::kApplicationTitle);
  const int depth = platform.DisplayDepth();
  if (depth <= 8) {
    platform.ShowMessage(
        nullptr, title,
        mosaiku::rules::ErrorBoxText("The screen has " + std::to_string(depth) +
                                     " bits per pixel; the window needs 16 or more"),
        MessageIcon::Error);
    return 1;
  }
  try {
    mosaiku::win32::MainWindow::Options options;
    options.quitWhenClosed = true;
    // Declared after the platform it refers to, so it is destroyed first; on an exception it is
    // gone before the box below, which therefore has no owner.
    mosaiku::win32::MainWindow window(platform, options);
    window.ShowAtStart(showCommand, PictureArgument());
    return RunMessageLoop(window);
  } catch (const std::exception& error) {
    platform.ShowMessage(nullptr, title, mosaiku::rules::ErrorBoxText(mosaiku::MessageOf(error)),
                         MessageIcon::Error);
    return 1;
  }
}
