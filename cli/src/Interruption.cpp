/*
 * Turns the first SIGINT or SIGTERM into a flag that running code polls through Requested, so that
 * work stops at a point it chooses. The constructor clears the flag before it installs the
 * handler, and the destructor puts back the actions it replaced. EndLikeTheSignal ends the process
 * by the recorded signal, if there is one. The state is global, so two watches must not overlap.
 */
#include "mosaiku/cli/Interruption.h"

#include <atomic>
#include <csignal>

namespace mosaiku::cli {
namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM};

// Lock-free, so the handler may touch it; 0 until a signal comes.
std::atomic<int> gStopSignal{0};
struct sigaction gPreviousActions[std::size(kWatchedSignals)];
bool gInstalled[std::size(kWatchedSignals)];

extern "C" void AskToStop(int signal) {
  if (gStopSignal.exchange(signal) != 0) {
    // Asked twice: the user wants out now.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so this one takes effect as the handler
    // returns.
    raise(signal);
  }
}

}  // namespace

InterruptionWatch::InterruptionWatch() {
  static_assert(std::atomic<int>::is_always_lock_free);
  gStopSignal = 0;
  struct sigaction watch {};
  watch.sa_handler = AskToStop;
  watch.sa_flags = SA_RESTART;  // writes and waits go on until the rows are checked
  sigemptyset(&watch.sa_mask);
  for (std::size_t at = 0; at < std::size(kWatchedSignals); ++at) {
    sigaction(kWatchedSignals[at], nullptr, &gPreviousActions[at]);
    // A signal the process was started to ignore, as under nohup, stays ignored.
    gInstalled[at] = gPreviousActions[at].sa_handler != SIG_IGN;
    if (gInstalled[at]) {
      sigaction(kWatchedSignals[at], &watch, nullptr);
    }
  }
}

InterruptionWatch::~InterruptionWatch() {
  RestorePreviousHandlers();
}

void InterruptionWatch::RestorePreviousHandlers() {
  for (std::size_t at = 0; at < std::size(kWatchedSignals); ++at) {
    if (gInstalled[at]) {
      sigaction(kWatchedSignals[at], &gPreviousActions[at], nullptr);
      // Makes a second call harmless, as when the destructor follows EndLikeTheSignal.
      gInstalled[at] = false;
    }
  }
}

bool InterruptionWatch::Requested() {
  return gStopSignal.load() != 0;
}

void InterruptionWatch::EndLikeTheSignal() {
  const int signal = gStopSignal.load();
  RestorePreviousHandlers();
  if (signal != 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
}

}  // namespace mosaiku::cli
