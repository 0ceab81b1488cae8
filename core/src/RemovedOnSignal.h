#pragma once

#include <filesystem>

namespace mosaiku {

// A file name that is removed if the process is ended by SIGINT, SIGTERM or
// SIGHUP while this object lives, so that Ctrl+C during a long export leaves
// no hidden temporary file behind. The removal happens in the signal handler,
// which then ends the process as the signal would have. Signals the process
// ignores, or that it handles itself, are left as they are. Registering is
// best effort: a name too long for the handler's table, or a full table,
// is simply not removed. A no-op on Windows.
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

  int slot_ = -1;
};

}  // namespace mosaiku
