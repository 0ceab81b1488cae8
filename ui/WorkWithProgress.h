#pragma once

#include <QString>
#include <chrono>
#include <functional>

class QWidget;

namespace mosaiku::ui {

// What the window shows of long work: a progress dialog that appears once the
// work has run for `delay` and closes by itself, and what its Cancel does.
struct WorkProgress {
  QString label;
  std::chrono::milliseconds delay{500};
  // The share done, 0 to 1; read on the window's thread while the dialog shows.
  std::function<double()> shareDone;
  // Asks the work to stop soon; called on the window's thread by Cancel, and
  // when the event loop is ended from outside (the application quits).
  std::function<void()> cancel;
};

// Runs `work` on a thread of its own and returns once it has ended, while the
// event loop goes on meanwhile: the clock ticks, the window repaints, and the
// progress dialog shows for work that takes longer than its delay. Throws
// what `work` throws. Whatever `work` touches must stay as it is until then.
void RunWithProgress(QWidget* dialogOwner, const WorkProgress& progress,
                     const std::function<void()>& work);

}  // namespace mosaiku::ui
