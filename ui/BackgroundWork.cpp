/*
 * Runs one work order on its own thread and posts its percentages and outcome back to the thread
 * this object lives in. Start and Stop both raise start_, and queued news compares the number it
 * was sent with, so news from an older run is dropped on arrival.
 */
#include "BackgroundWork.h"

#include <QMetaObject>

namespace mosaiku::ui {

BackgroundWork::~BackgroundWork() {
  Stop();
}

void BackgroundWork::Start(form::WorkOrder order, std::function<void(int)> progressed,
                           std::function<void(form::WorkOutcome)> done) {
  // Must join first: the old worker still uses the progress object replaced on the next line.
  Stop();
  progress_ = std::make_unique<form::WorkProgress>();
  const int start = ++start_;
  // Told on the window's thread, where start_ is read and written.
  const auto tell = [this, start](std::function<void()> news) {
    QMetaObject::invokeMethod(
        this,
        [this, start, news = std::move(news)] {
          if (start == start_) {
            news();
          }
        },
        Qt::QueuedConnection);
  };
  form::WorkProgress& progress = *progress_;
  thread_ = std::thread([&progress, tell, order = std::move(order),
                         progressed = std::move(progressed), done = std::move(done)] {
    int percentTold = 0;
    progress.rowsDone = [&](int) {
      const int percent = progress.PercentDone();
      if (percent > percentTold) {
        percentTold = percent;
        tell([progressed, percent] { progressed(percent); });
      }
    };
    auto outcome = std::make_shared<form::WorkOutcome>(form::CarryOut(order, progress));
    // std::function must be copyable, so the outcome travels in a shared_ptr.
    tell([done, outcome] { done(std::move(*outcome)); });
  });
}

void BackgroundWork::Stop() {
  ++start_;
  if (progress_) {
    progress_->Cancel();
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace mosaiku::ui
