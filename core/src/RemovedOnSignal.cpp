#include "RemovedOnSignal.h"

#include <utility>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#endif

namespace mosaiku {

#ifdef _WIN32

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path&) {}
void RemovedOnSignal::Release() noexcept {}

#else

namespace {

// The handler may only read memory that exists for the whole process and
// call functions that are safe in a handler (unlink, raise), so the names sit
// in a fixed table of slots.
struct Slot {
  std::atomic<bool> taken{false};  // claimed by a RemovedOnSignal
  std::atomic<bool> ready{false};  // its name is written and may be removed
  char name[PATH_MAX] = {};
};

constexpr std::size_t kSlots = 16;
// Zeros from the start, so no page of it is touched before a name is written.
constinit std::array<Slot, kSlots> slots;

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveNamesAndEnd(int signalNumber) {
  for (Slot& slot : slots) {
    if (slot.ready.load(std::memory_order_acquire)) {
      ::unlink(slot.name);
    }
  }
  // SA_RESETHAND has put the default action back: the signal ends the process
  // as it would have without this handler, and the parent sees which one.
  ::raise(signalNumber);
}

void InstallHandlers() {
  for (const int signalNumber : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction removing {};
    removing.sa_handler = RemoveNamesAndEnd;
    sigemptyset(&removing.sa_mask);
    for (const int other : kEndingSignals) {
      sigaddset(&removing.sa_mask, other);
    }
    removing.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(signalNumber, &removing, nullptr);
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= PATH_MAX) {
    return;
  }
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  for (std::size_t at = 0; at < kSlots; ++at) {
    bool expected = false;
    if (slots[at].taken.compare_exchange_strong(expected, true)) {
      std::memcpy(slots[at].name, name.c_str(), name.size() + 1);
      slots[at].ready.store(true, std::memory_order_release);
      slot_ = static_cast<int>(at);
      return;
    }
  }
}

void RemovedOnSignal::Release() noexcept {
  if (slot_ >= 0) {
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    slot.ready.store(false, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
    slot_ = -1;
  }
}

#endif

RemovedOnSignal::~RemovedOnSignal() {
  Release();
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

}  // namespace mosaiku
