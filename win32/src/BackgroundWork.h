#pragma once

// Core's colour names first: windows.h spells CLR_INVALID as a macro.
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>
#include <vector>

#include "mosaiku/form/WorkOrder.h"

namespace mosaiku::win32 {

// Work beside everything (the light page): each order carried out on a thread
// of its own, its progress and outcome posted to a window as `message` and
// announced from the window's thread when it takes them (Take). A new order
// replaces the one running, which is cancelled and heard of no more.
class BackgroundWork {
 public:
  BackgroundWork(HWND window, UINT message);
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void Start(form::WorkOrder order, std::function<void(int percentDone)> progressed,
             std::function<void(form::WorkOutcome)> done);
  void Stop();
  // What a posted message tells, on the window's thread.
  void Take(WPARAM wParam, LPARAM lParam);

 private:
  struct Job;

  HWND window_;
  UINT message_;
  int lastId_ = 0;
  Job* current_ = nullptr;
  std::vector<std::unique_ptr<Job>> jobs_;  // the current one and those still ending
};

}  // namespace mosaiku::win32
