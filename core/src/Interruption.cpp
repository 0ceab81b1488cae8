#include "mosaiku/core/Interruption.h"

#include <utility>

#include "RemovedOnSignal.h"

namespace mosaiku {

RemovedOnSignal::~RemovedOnSignal() {
  Release();
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : name_(std::exchange(other.name_, nullptr)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::exchange(other.name_, nullptr);
  }
  return *this;
}

}  // namespace mosaiku
