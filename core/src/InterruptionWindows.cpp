// The names covered on Windows: removed by a console control handler (Ctrl+C,
// Ctrl+Break, the console closed, the user logging off), which then lets the
// process end as it would have. The system runs the handler on a thread of its
// own, so it may take a lock; the hidden files are opened to allow their
// deletion while they are still being written.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

#include "ConsoleInterruption.h"
#include "EndingState.h"
#include "RemovedOnSignal.h"
#include "mosaiku/core/Interruption.h"

namespace mosaiku {

struct CoveredName {
  std::filesystem::path name;
};

namespace {

std::mutex gMutex;
std::set<CoveredName*> gNames;  // guarded by gMutex

}  // namespace

// The system's handler ends the process; a writer that sees it ending writes no more.
void WaitForTheEnd() {
  for (;;) {
    Sleep(INFINITE);
  }
}

BOOL WINAPI RemoveNamesOnConsoleEvent(DWORD) {
  gEnding.store(true);
  {
    const std::lock_guard lock(gMutex);
    for (const CoveredName* covered : gNames) {
      DeleteFileW(covered->name.c_str());
    }
  }
  return FALSE;
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path) {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(RemoveNamesOnConsoleEvent, TRUE); });
  auto* covered = new CoveredName{path};
  const std::lock_guard lock(gMutex);
  if (gEnding.load()) {
    delete covered;
    return;
  }
  gNames.insert(covered);
  name_ = covered;
}

void RemovedOnSignal::Release() noexcept {
  if (name_ != nullptr) {
    {
      const std::lock_guard lock(gMutex);
      gNames.erase(name_);
    }
    delete name_;
    name_ = nullptr;
  }
}

// The handler takes the lock that a file's making holds, so a file made under
// a covered name is there by the time the handler looks for it.
MakingCoveredFile::MakingCoveredFile() {
  gMutex.lock();
  if (gEnding.load()) {
    gMutex.unlock();
    WaitForTheEnd();
  }
}

MakingCoveredFile::~MakingCoveredFile() {
  Leave();
}

void MakingCoveredFile::Leave() noexcept {
  gMutex.unlock();
}

}  // namespace mosaiku
