// The names covered on POSIX systems: removed in the handler of SIGINT,
// SIGTERM and SIGHUP and of the crash signals, which then ends the process as
// the signal would have.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "EndingState.h"
#include "RemovedOnSignal.h"
#include "mosaiku/core/Interruption.h"

namespace mosaiku {

// The handler may only read memory that stays for the whole process and call
// functions that are safe in a handler (unlink, nanosleep, sigaction, raise).
// So the covered names are nodes of a list that only grows: a node is made
// outside the handler, pushed at the head with one compare-and-swap and never
// freed, and the handler walks the list without a lock. A released node is
// taken again by the next name, so the list is as long as the most names ever
// covered at once, however many that is.
struct CoveredName {
  std::atomic<CoveredName*> next{nullptr};  // set before the node is in the list, then kept
  std::atomic<bool> taken{false};           // held by a RemovedOnSignal
  std::atomic<bool> covered{false};         // `name` is whole and is removed by a signal
  char name[PATH_MAX] = {};
};

namespace {

// The user's three, then those of a crash: a fault in a library, abort().
constexpr std::array<int, 8> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGSEGV,
                                               SIGBUS, SIGABRT, SIGFPE, SIGILL};

// Every atomic below is sequentially consistent: the handler's "ending" and a
// thread's "taken" or "making" are checked crosswise, each side seeing the
// other's mark (see TakeNode and MakingCoveredFile).
std::atomic<CoveredName*> gNames{nullptr};
std::atomic<int> gFilesBeingMade{0};
// Whether this thread is inside a MakingCoveredFile, so that a handler running
// on it does not wait for its own call. Read without the dynamic loader's
// help, as a handler must.
__attribute__((tls_model("initial-exec"))) thread_local bool tMakingFile = false;

// A call that makes a file under a covered name takes microseconds; a thread
// stopped in a handler of its own (two signals at once, each caught in the
// middle of such a call) never finishes it, hence the limit.
constexpr int kWaitForMakersMs = 2000;

void WaitForFilesBeingMade() {
  const int mine = tMakingFile ? 1 : 0;
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0; waited < kWaitForMakersMs && gFilesBeingMade.load() > mine; ++waited) {
    ::nanosleep(&millisecond, nullptr);
  }
}

extern "C" void RemoveNamesAndEnd(int signalNumber) {
  gEnding.store(true);
  WaitForFilesBeingMade();
  for (CoveredName* node = gNames.load(); node != nullptr; node = node->next.load()) {
    if (node->covered.load()) {
      ::unlink(node->name);
    }
  }
  // The ending signals are blocked on this thread until the handler returns,
  // and then this one takes its default action: the process ends as it would
  // have without this handler, and the parent sees which signal ended it (a
  // fault, raised again by the instruction it came from, ends it too). The
  // handler stays installed until here (no SA_RESETHAND): a second signal
  // that another thread takes meanwhile runs it too, and removes the names
  // before it ends the process, instead of ending it half-way through.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signalNumber, &fallback, nullptr);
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
    removing.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &removing, nullptr);
  }
}

CoveredName* TakeNode() {
  for (CoveredName* node = gNames.load(); node != nullptr; node = node->next.load()) {
    bool free = false;
    if (node->taken.compare_exchange_strong(free, true)) {
      return node;
    }
  }
  auto* node = new CoveredName;  // never freed: a handler may be walking past it
  node->taken.store(true);
  CoveredName* head = gNames.load();
  do {
    node->next.store(head);
  } while (!gNames.compare_exchange_weak(head, node));
  return node;
}

}  // namespace

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  sigemptyset(&ignoring.sa_mask);
  ::sigaction(SIGXFSZ, &ignoring, nullptr);
}

// A handler is removing the names and is about to end the process.
void WaitForTheEnd() {
  for (;;) {
    ::pause();
  }
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= PATH_MAX) {
    return;
  }
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  CoveredName* node = TakeNode();
  // A handler that read this node's last name before it was released may be
  // reading it still; it marked the process as ending before it read, and the
  // node was released after, so that mark shows here: the name is not
  // overwritten under it.
  if (gEnding.load()) {
    WaitForTheEnd();
  }
  std::memcpy(node->name, name.c_str(), name.size() + 1);
  node->covered.store(true);
  name_ = node;
}

void RemovedOnSignal::Release() noexcept {
  if (name_ != nullptr) {
    name_->covered.store(false);
    name_->taken.store(false);
    name_ = nullptr;
  }
}

// Either the handler sees this call counted and waits for it, or this call
// sees the handler's mark and makes nothing. The count comes before this
// thread's own mark and goes after it, so that a handler caught between the
// two only waits longer, never too little.
MakingCoveredFile::MakingCoveredFile() {
  gFilesBeingMade.fetch_add(1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tMakingFile = true;
  if (gEnding.load()) {
    Leave();
    WaitForTheEnd();
  }
}

MakingCoveredFile::~MakingCoveredFile() {
  Leave();
}

void MakingCoveredFile::Leave() noexcept {
  tMakingFile = false;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gFilesBeingMade.fetch_sub(1);
}

}  // namespace mosaiku
