/*
 * Holds the mark that the process is ending and the ownership rules of a covered name: one owner
 * at a time, handed over by a move.
 */
#include "mosaiku/core/Interruption.h"

#include <utility>

#include "EndingState.h"
#include "RemovedOnSignal.h"

namespace mosaiku {

std::atomic<bool> gEnding{false};

bool EndingBySignal() noexcept {
  return gEnding.load();
}

void PauseWhileEndingBySignal() {
  if (gEnding.load()) {
    WaitForTheEnd();
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  Release();
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : name_(std::exchange(other.name_, nullptr)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
  if (this != &other) {
    // Overwritten without this, the old name would stay covered with no owner.
    Release();
    name_ = std::exchange(other.name_, nullptr);
  }
  return *this;
}

}  // namespace mosaiku
