#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "mosaiku/form/WorkOrder.h"

namespace mosaiku::ui {

// Carries out one order of the form at a time on a thread of its own, beside
// everything the window does (the light page: merging a large photo's cells
// takes seconds, minutes at hundreds of megapixels). A new start stops the
// order running; only the newest start's progress and outcome are told, on
// the window's thread.
class BackgroundWork : public QObject {
  Q_OBJECT

 public:
  BackgroundWork() = default;
  ~BackgroundWork() override;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // `progressed` hears the whole percent done whenever it grows.
  void Start(form::WorkOrder order, std::function<void(int percentDone)> progressed,
             std::function<void(form::WorkOutcome)> done);
  // Stops the order running, if any, and waits for its thread; nothing more
  // is told of it.
  void Stop();

 private:
  std::thread thread_;
  std::unique_ptr<form::WorkProgress> progress_;
  // Counts the starts; news is told only if no start came after it.
  int start_ = 0;
};

}  // namespace mosaiku::ui
