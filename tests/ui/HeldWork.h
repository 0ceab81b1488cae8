#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

namespace mosaiku::ui::testing_support {

// Holds the thread of a long piece of work (a load, an export) at its first
// report until the window's thread, which has meanwhile gone on turning its
// event loop, lets it go: the tests pace the work so nothing depends on time.
// Given the work's progress delay and report hook: the dialog then shows at
// once, and the hook holds the thread.
class HeldWork {
 public:
  HeldWork(std::chrono::milliseconds& progressDelay, std::function<void(int)>& report) {
    progressDelay = std::chrono::milliseconds(0);
    report = [this](int) {
      if (!heldOnce_.exchange(true)) {
        held_.release();
        resume_.acquire();
      }
    };
  }
  // On the window's thread: waits until the work's thread is held.
  void WaitUntilHeld() { held_.acquire(); }
  void Resume() { resume_.release(); }

 private:
  std::atomic<bool> heldOnce_{false};
  std::binary_semaphore held_{0};
  std::binary_semaphore resume_{0};
};

}  // namespace mosaiku::ui::testing_support
