#pragma once

#include <filesystem>

namespace mosaiku {

struct CoveredName;

// A file name that is removed if the process is ended by SIGINT, SIGTERM or
// SIGHUP, or by a crash (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL), while
// this object lives, so that Ctrl+C during an export, or during a batch of
// any number of them, leaves no hidden temporary file behind, nor does a
// library that crashes. The first such signal removes every covered name in
// its handler and then ends the process as the signal would have; a second
// signal, of any of them, cannot end it before the names are gone. Signals the
// process ignores, or that it handles itself (a sanitizer's), are left as they
// are. A name longer than the system allows for a path is not covered (no
// file can be made under it). On Windows the console's Ctrl+C, Ctrl+Break and
// close events take the place of the signals (a console control handler).
class RemovedOnSignal {
 public:
  RemovedOnSignal() = default;
  explicit RemovedOnSignal(const std::filesystem::path& path);
  ~RemovedOnSignal();
  RemovedOnSignal(RemovedOnSignal&& other) noexcept;
  RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  void Release() noexcept;

  CoveredName* name_ = nullptr;
};

// A write beyond the file-size limit (ulimit -f) then fails with EFBIG, and
// the page's writer reports it and removes its file, instead of SIGXFSZ
// ending the process with a half-written page left (a hidden one, where the
// folder makes no unnamed files). Left alone where the process ignores or
// handles the signal itself. POSIX only: Windows has no such signal.
void IgnoreFileSizeSignal();

// Where a signal is ending the process, waits for the end; otherwise returns
// at once. A page's writes pause here, so that on a slow file system the
// removal of the names is not queued behind the other pages' writes.
void PauseWhileEndingBySignal();

// Held while a file is made under a covered name (one call that creates or
// links it). A signal that comes meanwhile lets the call finish before it
// removes the names, so no file appears under a name after its removal. A
// thread that would begin such a call while the process is already ending
// waits here for the end instead.
class MakingCoveredFile {
 public:
  MakingCoveredFile();
  ~MakingCoveredFile();
  MakingCoveredFile(const MakingCoveredFile&) = delete;
  MakingCoveredFile& operator=(const MakingCoveredFile&) = delete;

 private:
  // No longer counted among the calls a handler waits for.
  static void Leave() noexcept;
};

}  // namespace mosaiku
