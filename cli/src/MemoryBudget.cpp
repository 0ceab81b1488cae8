/*
 * Shares out a fixed number of bytes among threads: takers block until enough is free, and a
 * Grant's destructor gives its bytes back.
 */
#include "mosaiku/cli/MemoryBudget.h"

#include <algorithm>

namespace mosaiku::cli {

MemoryBudget::Grant::~Grant() {
  if (budget_) {
    budget_->GiveBack(bytes_);
  }
}

// A total of 100 in 3 shares gives 33 each; a count below 1 is taken as 1.
MemoryBudget::MemoryBudget(std::size_t total, int shares)
    : total_(total), share_(total / static_cast<std::size_t>(std::max(shares, 1))), free_(total) {}

MemoryBudget::Grant MemoryBudget::TakeShare() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return waitingForWhole_ == 0 && free_ >= share_; });
  free_ -= share_;
  return Grant(*this, share_);
}

MemoryBudget::Grant MemoryBudget::TakeWhole() {
  std::unique_lock lock(mutex_);
  // Counted before waiting, so TakeShare grants nothing new while the outstanding grants drain.
  ++waitingForWhole_;
  freed_.wait(lock, [this] { return free_ == total_; });
  --waitingForWhole_;
  free_ = 0;
  return Grant(*this, total_);
}

void MemoryBudget::GiveBack(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    free_ += bytes;
  }
  freed_.notify_all();
}

}  // namespace mosaiku::cli
