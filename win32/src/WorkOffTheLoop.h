#pragma once

#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <chrono>
#include <functional>
#include <string>

namespace mosaiku::win32 {

// What a long piece of work shows while it runs.
struct WorkProgress {
  std::string label;  // UTF-8
  std::chrono::milliseconds delay;
  std::function<double()> shareDone;  // 0 to 1, asked on the window's thread
  std::function<void()> cancel;       // asks the work to stop; safe from any thread
  std::function<void(HWND progressWindow)> shown;
};

// Runs `work` on a thread of its own while this thread keeps turning the
// message loop: the clock ticks and the window repaints. Once the work has run
// for `progress.delay` a progress window with a bar and Cancel shows, and
// closes when the work ends. The work's exception is thrown here. A quit
// message met meanwhile cancels the work and is posted again once it ended.
void RunWithProgress(HWND owner, const WorkProgress& progress, const std::function<void()>& work);

}  // namespace mosaiku::win32
