#pragma once

namespace mosaiku::cli {

// Ctrl+C (SIGINT) and SIGTERM while photos are converted. The first asks the
// run to stop: no photo starts any more, and the pages being written stop at
// their next row and are dropped, their temporary files with them. A second
// one ends the program at once. One watch at a time; a signal the program was
// started ignoring stays ignored.
class InterruptionWatch {
 public:
  InterruptionWatch();
  ~InterruptionWatch();
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

  // Whether a signal asked the run to stop. Safe on any thread.
  static bool Requested();

  // Once the run is wound down: puts the previous handlers back and, if a
  // signal stopped the run, ends the program by that signal, so that the
  // shell (or xargs) sees what ended it.
  void EndLikeTheSignal();

 private:
  static void RestorePreviousHandlers();
};

}  // namespace mosaiku::cli
