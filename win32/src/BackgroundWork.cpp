/*
 * Runs each order on a thread of its own and brings its news to the window's thread in posted
 * messages that carry only a job's id and the kind of news. Start cancels the current job and
 * launches the next; Take finds the job by its id, and joins and drops it when its end message
 * arrives. A cancelled job stays in the list until then, because its thread still uses the Job,
 * but its progressed and done are not called any more.
 */
#include "BackgroundWork.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace mosaiku::win32 {
namespace {

enum News : LPARAM { kProgressed = 1, kEnded = 2 };

}  // namespace

struct BackgroundWork::Job {
  int id = 0;
  form::WorkOrder order;
  std::function<void(int)> progressed;
  std::function<void(form::WorkOutcome)> done;
  form::WorkProgress progress;
  // Starts at -1 so that even 0 percent counts as a change and is posted. The worker writes it and
  // Take reads it, hence atomic.
  std::atomic<int> postedPercent{-1};
  std::mutex mutex;
  std::optional<form::WorkOutcome> outcome;  // set once, under the mutex
  std::thread thread;
};

BackgroundWork::BackgroundWork(HWND window, UINT message) : window_(window), message_(message) {}

// All jobs are cancelled before the first join, so they wind down side by side and not one after
// another.
BackgroundWork::~BackgroundWork() {
  for (const std::unique_ptr<Job>& job : jobs_) {
    job->progress.Cancel();
  }
  for (const std::unique_ptr<Job>& job : jobs_) {
    job->thread.join();
  }
}

void BackgroundWork::Start(form::WorkOrder order, std::function<void(int)> progressed,
                           std::function<void(form::WorkOutcome)> done) {
  Stop();
  auto job = std::make_unique<Job>();
  job->id = ++lastId_;
  job->order = std::move(order);
  job->progressed = std::move(progressed);
  job->done = std::move(done);
  Job* running = job.get();
  const HWND window = window_;
  const UINT message = message_;
  running->progress.rowsDone = [running, window, message](int) {
    // Told only when the whole percent moves, so the window's queue stays short.
    const int percent = running->progress.PercentDone();
    if (running->postedPercent.exchange(percent) != percent) {
      PostMessageW(window, message, static_cast<WPARAM>(running->id), kProgressed);
    }
  };
  jobs_.push_back(std::move(job));
  current_ = running;
  running->thread = std::thread([running, window, message] {
    form::WorkOutcome outcome = form::CarryOut(running->order, running->progress);
    {
      // The outcome is stored before the end message is posted, so Take finds it there.
      const std::lock_guard lock(running->mutex);
      running->outcome = std::move(outcome);
    }
    PostMessageW(window, message, static_cast<WPARAM>(running->id), kEnded);
  });
}

void BackgroundWork::Stop() {
  if (current_ != nullptr) {
    current_->progress.Cancel();
    current_ = nullptr;
  }
}

void BackgroundWork::Take(WPARAM wParam, LPARAM lParam) {
  const int id = static_cast<int>(wParam);
  Job* job = nullptr;
  for (const std::unique_ptr<Job>& each : jobs_) {
    if (each->id == id) {
      job = each.get();
    }
  }
  if (job == nullptr) {
    return;
  }
  const bool current = job == current_;
  if (lParam == kProgressed) {
    if (current && job->progressed) {
      // Reads the newest percent, not the one at posting: a message posted at 41 may announce 43.
      job->progressed(job->postedPercent);
    }
    return;
  }
  // Posting the end message is the thread's last step, so this wait is short.
  job->thread.join();
  std::optional<form::WorkOutcome> outcome;
  {
    const std::lock_guard lock(job->mutex);
    outcome = std::move(job->outcome);
  }
  // done is copied out and the job dropped before the call, so done may itself call Start.
  const std::function<void(form::WorkOutcome)> done = current ? job->done : nullptr;
  if (current) {
    current_ = nullptr;
  }
  std::erase_if(jobs_, [job](const std::unique_ptr<Job>& each) { return each.get() == job; });
  if (done && outcome) {
    done(std::move(*outcome));
  }
}

}  // namespace mosaiku::win32
