/*
 * Starts the decoder as a child process joined to the caller by one socket pair, passes bytes both
 * ways and tells how the child ended. The constructor sets a single deadline and spawns; Write,
 * CloseInput and ReadSome carry the exchange, and Wait collects the exit status. They share
 * Handles: Ready or Wait, on finding the time out, kills the child and sets `timedOut`, which
 * EndOf later reports as WallTime. `pid` stays positive while the child is still to be reaped,
 * which is how the destructor knows whether to kill and reap it.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "HelperProcess.h"
#include "ThisProgram.h"
#include "mosaiku/core/Error.h"

extern char** environ;

namespace mosaiku {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor, -1 standing for none. It cannot be copied: a second owner would close the
// same number again, perhaps after the system had given it to another file.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// Ties each init to its destroy, so that a throw from the constructor below releases both.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

Error StartError(const std::filesystem::path& program, int errorNumber) {
  return Error("HEIF error: cannot start the decoder " + program.string() + " (" +
               SystemMessage(errorNumber) + ")");
}

}  // namespace

// Linux keeps a link to the running program's file there. An empty path means it could not be
// read.
std::filesystem::path ThisProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

struct HelperProcess::Handles {
  FileDescriptor socket;  // the caller's end: the program's input and output
  pid_t pid = -1;         // until reaped
  Clock::time_point deadline;
  // Kept so that EndOf can tell the limit's SIGKILL from another.
  int processorSeconds = 0;
  bool timedOut = false;

  // Never negative, since poll takes a negative wait as endless, and capped at 1 << 30 (about 12
  // days) to fit its int. Less than a whole millisecond counts as none.
  int MillisecondsLeft() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
  }
  // Waits until the socket is ready for `events`; false once the time is out.
  bool Ready(short events) {
    for (;;) {
      pollfd watched{socket.Get(), events, 0};
      const int ready = poll(&watched, 1, MillisecondsLeft());
      // poll also reports a hang-up or an error here, unasked: the send or recv that follows finds
      // out which.
      if (ready > 0) {
        return true;
      }
      if (ready == 0) {
        // Only kills: `pid` stays set, so Wait or the destructor still reaps the child.
        Kill();
        timedOut = true;
        return false;
      }
      // An interrupted wait starts again with the time then left, so signals do not extend the
      // deadline.
      if (errno != EINTR) {
        return false;
      }
    }
  }
  void Kill() {
    // Without this check, kill with -1 would signal every process the caller is allowed to signal.
    if (pid > 0) {
      kill(pid, SIGKILL);
    }
  }
  // Reaps the program, blocking; its status and processor time.
  HelperEnd Reap() {
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid = -1;
    return EndOf(status, usage);
  }
  HelperEnd EndOf(int status, const rusage& usage) const {
    // Comes first: the signal in `status` may be the caller's own SIGKILL, which would otherwise
    // pass for a crash.
    if (timedOut) {
      return {HelperEnd::Way::WallTime, 0};
    }
    if (WIFEXITED(status)) {
      return {HelperEnd::Way::Exited, static_cast<std::uint32_t>(WEXITSTATUS(status))};
    }
    const int signal = WTERMSIG(status);
    const long long used = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
    // Linux sends SIGXCPU at the soft processor limit and SIGKILL at the hard one. With a limit of
    // 10 seconds, a SIGKILL after 12 used counts as the limit, one after 2 as a crash.
    if (signal == SIGXCPU || (signal == SIGKILL && used >= processorSeconds)) {
      return {HelperEnd::Way::ProcessorTime, static_cast<std::uint32_t>(signal)};
    }
    return {HelperEnd::Way::Crashed, static_cast<std::uint32_t>(signal)};
  }
};

HelperProcess::HelperProcess(const std::filesystem::path& program, const HelperLimits& limits)
    : handles_(std::make_unique<Handles>()) {
  // Set before the start, so starting the program, the exchange and the wait all draw on the same
  // time.
  handles_->deadline = Clock::now() + limits.wallTime;
  handles_->processorSeconds = limits.processorSeconds;
  // Both ends close on exec: another thread starting a program meanwhile
  // cannot keep this one's input open. The child's end becomes its 0 and 1.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw StartError(program, errno);
  }
  handles_->socket.Reset(ends[0]);
  // The caller's copy closes when the constructor returns. Held open, it would keep ReadSome from
  // seeing the end of the output once the program is gone.
  const FileDescriptor childEnd(ends[1]);
  // A photo's rows are tens of megabytes: pieces of megabytes, not of the
  // default few hundred kilobytes, halve the turns the two processes take.
  const int bufferBytes = 4 << 20;
  for (const int end : ends) {
    setsockopt(end, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    setsockopt(end, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
  }

  SpawnSettings settings;
  // The copies made by dup2 do not close on exec, so 0 and 1 stay open in the program while the
  // original descriptor closes.
  posix_spawn_file_actions_adddup2(settings.Actions(), childEnd.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(settings.Actions(), childEnd.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(settings.Actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Signals the caller ignores or blocks (SIGPIPE, SIGXFSZ) are the program's
  // defaults again, so that its processor-time limit ends it.
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(settings.Attributes(), &all);
  posix_spawnattr_setsigmask(settings.Attributes(), &none);
  // Without these flags the two signal sets above would be ignored.
  posix_spawnattr_setflags(settings.Attributes(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string path = program.string();
  const std::string memory = std::to_string(limits.memoryBytes);
  const std::string seconds = std::to_string(limits.processorSeconds);
  // Holds pointers into the three strings above, which must therefore live until posix_spawn
  // returns. The null pointer ends the list.
  std::vector<char*> arguments{
      const_cast<char*>(path.c_str()),    const_cast<char*>("--address-space"),
      const_cast<char*>(memory.c_str()),  const_cast<char*>("--processor-seconds"),
      const_cast<char*>(seconds.c_str()), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), settings.Actions(), settings.Attributes(),
                                 arguments.data(), environ);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (failed != 0) {
    throw StartError(program, failed);
  }
  handles_->pid = pid;
}

HelperProcess::~HelperProcess() {
  if (handles_->pid > 0) {
    handles_->Kill();
    handles_->Reap();
  }
}

// After false, part of `bytes` may already have been sent.
bool HelperProcess::Write(std::span<const std::uint8_t> bytes) {
  Handles& h = *handles_;
  while (!bytes.empty()) {
    if (!h.Ready(POLLOUT)) {
      return false;
    }
    const ssize_t written = send(h.socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return false;  // EPIPE, ECONNRESET: the program has gone
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

void HelperProcess::CloseInput() {
  // Half of the socket only: the program sees the end of its input while its output can still be
  // read.
  shutdown(handles_->socket.Get(), SHUT_WR);
}

void HelperProcess::CloseOutput() {
  shutdown(handles_->socket.Get(), SHUT_RD);
}

// 0 may mean the end of the output, the deadline or a failed read; Wait tells how the program
// ended.
std::size_t HelperProcess::ReadSome(std::span<std::uint8_t> into) {
  Handles& h = *handles_;
  for (;;) {
    if (!h.Ready(POLLIN)) {
      return 0;
    }
    const ssize_t got = recv(h.socket.Get(), into.data(), into.size(), 0);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR && errno != EAGAIN) {
      return 0;
    }
  }
}

// Call it once: it needs the `pid` that it clears.
HelperEnd HelperProcess::Wait() {
  Handles& h = *handles_;
  // The program ends on its own once it has written its reply; one that
  // lingers is given until the deadline.
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(h.pid, &status, WNOHANG, &usage);
    if (ended == h.pid) {
      h.pid = -1;
      return h.EndOf(status, usage);
    }
    // The status cannot be had, for instance where the caller ignores SIGCHLD and the system reaps
    // children itself. `pid` is cleared so that no later Kill reaches a number that may by then be
    // another process's.
    if (ended < 0 && errno != EINTR) {
      h.pid = -1;
      return {HelperEnd::Way::Crashed, 0};
    }
    if (h.MillisecondsLeft() == 0) {
      // Set before Reap, whose EndOf reads it.
      h.timedOut = true;
      h.Kill();
      return h.Reap();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace mosaiku
