/*
 * Runs a separate program under memory, processor-time and wall-clock limits, feeds its standard
 * input, reads its standard output and tells how it ended. The constructor makes the pipes and a
 * job object, starts the program suspended, puts it in the job and only then lets it run, with a
 * watchdog thread beside it. Write and ReadSome move bytes through the pipes, and CloseInput tells
 * the program that no more will come. Wait joins the watchdog, then judges the end by the flags
 * that thread left, the processor time used and the exit code.
 */
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "HelperProcess.h"
#include "ThisProgram.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

// Closes its handle exactly once. Null and INVALID_HANDLE_VALUE both count as no handle, because
// CreateFileW reports failure with the latter and the other calls here with null.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() { Close(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE Get() const { return handle_; }
  // For calls that return a handle through a pointer; what was held is closed first, so it cannot
  // leak when overwritten.
  HANDLE* Receive() {
    Close();
    return &handle_;
  }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// The list of handles a child may inherit, and nothing else.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    // This call is expected to fail: with no list given it only reports the bytes needed for one
    // attribute.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      return;
    }
    list_ = list;
    // The list keeps a pointer to the handle array, not a copy, which is why handles_ is a member
    // and lives as long as the list.
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritedHandles() {
    if (list_) {
      DeleteProcThreadAttributeList(list_);
    }
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte rejects a length of 0, so empty text never reaches it. Otherwise it is
  // called twice, to measure and then to fill: one wide "é" gives size 2.
  if (text.empty()) {
    return {};
  }
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast;
  // LocalFree gives it back. On failure text stays null and the number is shown instead.
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = text ? text : L"error " + std::to_wstring(code);
  LocalFree(text);
  // System messages end in a full stop and a line break, which would sit badly inside StartError's
  // brackets: "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return Utf8(message);
}

Error StartError(const std::filesystem::path& program, DWORD code) {
  return Error("HEIF error: cannot start the decoder " + Utf8(program.wstring()) + " (" +
               SystemText(code) + ")");
}

// A pipe whose one end the child inherits.
struct Pipe {
  OwnedHandle read;
  OwnedHandle write;
};

bool MakePipe(Pipe& pipe, bool childReads) {
  // Both ends start out inheritable and the caller's is then cleared. A child holding the write
  // end of its own input would never see that input end.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  if (!CreatePipe(pipe.read.Receive(), pipe.write.Receive(), &inheritable, 0)) {
    return false;
  }
  // The caller's end stays its own.
  return SetHandleInformation(childReads ? pipe.write.Get() : pipe.read.Get(), HANDLE_FLAG_INHERIT,
                              0) != 0;
}

constexpr ULONGLONG kTicksPerSecond = 10'000'000;  // of 100 ns

// The user-mode time the job's limit counts.
ULONGLONG ProcessorTicks(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    return 0;
  }
  // The two halves make one 64-bit count: high 1 and low 0 is 4294967296 ticks, about 429.5
  // seconds.
  return (ULONGLONG(user.dwHighDateTime) << 32) | user.dwLowDateTime;
}

}  // namespace

std::filesystem::path ThisProgramFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // A path that does not fit is cut and reported as the full buffer size, so that length means
  // failure too, and the result is empty.
  if (length == 0 || length >= path.size()) {
    return {};
  }
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

struct HelperProcess::Handles {
  OwnedHandle job;  // closing it ends the program (kill on job close)
  OwnedHandle process;
  OwnedHandle input;   // the caller's end of the program's standard input
  OwnedHandle output;  // the caller's end of its standard output
  int processorSeconds = 0;
  // Each flag is set before the job is terminated, so Wait can tell an end forced by the watchdog
  // from the program's own.
  std::atomic<bool> timedOut{false};
  std::atomic<bool> outOfProcessorTime{false};
  std::thread watchdog;  // ends the program at the deadline
  bool reaped = false;
};

HelperProcess::HelperProcess(const std::filesystem::path& program, const HelperLimits& limits)
    : handles_(std::make_unique<Handles>()) {
  Handles& h = *handles_;
  h.processorSeconds = limits.processorSeconds;
  Pipe input;
  Pipe output;
  if (!MakePipe(input, true) || !MakePipe(output, false)) {
    throw StartError(program, GetLastError());
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  OwnedHandle discarded;
  discarded.Reset(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inheritable, OPEN_EXISTING, 0, nullptr));
  // Only these three: another thread starting a program meanwhile must not
  // keep this one's pipes open.
  const InheritedHandles inherited({input.read.Get(), output.write.Get(), discarded.Get()});

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.read.Get();
  startup.StartupInfo.hStdOutput = output.write.Get();
  startup.StartupInfo.hStdError = discarded.Get();
  startup.lpAttributeList = inherited.List();

  h.job.Reset(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION jobLimits{};
  jobLimits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME |
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  // The limit is in 100 ns ticks: 5 seconds become 50,000,000.
  jobLimits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
      LONGLONG(limits.processorSeconds) * LONGLONG(kTicksPerSecond);
  jobLimits.ProcessMemoryLimit = limits.memoryBytes;
  if (!h.job.Get() || !SetInformationJobObject(h.job.Get(), JobObjectExtendedLimitInformation,
                                               &jobLimits, sizeof jobLimits)) {
    throw StartError(program, GetLastError());
  }

  // The quotes keep a path with spaces as one argument. The program is also told its limits.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" --address-space " +
                             std::to_wstring(limits.memoryBytes) + L" --processor-seconds " +
                             std::to_wstring(limits.processorSeconds);
  PROCESS_INFORMATION started{};
  const DWORD flags =
      CREATE_SUSPENDED | CREATE_NO_WINDOW | (inherited.List() ? EXTENDED_STARTUPINFO_PRESENT : 0);
  // CreateProcessW may write to the command line, so it gets a mutable buffer. Inheritance must be
  // TRUE for the handle list to work.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      nullptr, &startup.StartupInfo, &started)) {
    throw StartError(program, GetLastError());
  }
  h.process.Reset(started.hProcess);
  OwnedHandle thread;
  thread.Reset(started.hThread);
  // It runs only once it is held to the limits.
  if (!AssignProcessToJobObject(h.job.Get(), h.process.Get())) {
    const DWORD failed = GetLastError();
    // The program is not in the job here, so closing the job would leave it suspended for good; it
    // has to be ended directly.
    TerminateProcess(h.process.Get(), 1);
    WaitForSingleObject(h.process.Get(), INFINITE);
    h.reaped = true;
    throw StartError(program, failed);
  }
  ResumeThread(thread.Get());
  // Only the caller's ends are kept. The child's ends close with the local pipes when the
  // constructor returns; while a write end of the output stayed open here, ReadSome could not see
  // the output end.
  h.input.Reset(input.write.Release());
  h.output.Reset(output.read.Release());

  // The job holds the processor time where the system keeps job limits; the
  // watchdog holds it too (wine keeps none), and the wall-clock time.
  const auto deadline = std::chrono::steady_clock::now() + limits.wallTime;
  h.watchdog = std::thread([&h, deadline] {
    const ULONGLONG processorLimit = ULONGLONG(h.processorSeconds) * kTicksPerSecond;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) {
        h.timedOut = true;
        TerminateJobObject(h.job.Get(), 1);
        return;
      }
      // Waits at most 100 ms at a time so that processor time is checked regularly: with 250 ms
      // left it waits about 100, 100 and 50. Any result but a timeout ends the watch.
      if (WaitForSingleObject(h.process.Get(), DWORD(std::min<long long>(left, 100))) !=
          WAIT_TIMEOUT) {
        return;
      }
      if (ProcessorTicks(h.process.Get()) >= processorLimit) {
        h.outOfProcessorTime = true;
        TerminateJobObject(h.job.Get(), 1);
        return;
      }
    }
  });
}

HelperProcess::~HelperProcess() {
  Handles& h = *handles_;
  // Ending the job first wakes the watchdog from its wait, so the join below does not last until
  // the deadline.
  if (h.job.Get()) {
    TerminateJobObject(h.job.Get(), 1);
  }
  if (h.watchdog.joinable()) {
    h.watchdog.join();
  }
}

bool HelperProcess::Write(std::span<const std::uint8_t> bytes) {
  Handles& h = *handles_;
  while (!bytes.empty()) {
    DWORD written = 0;
    // At most 1 MiB goes per call, which also keeps the size within a DWORD: 2.5 MiB takes three
    // writes.
    const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), std::size_t{1} << 20));
    if (!h.input.Get() || !WriteFile(h.input.Get(), bytes.data(), chunk, &written, nullptr)) {
      return false;  // the program has gone, or was ended at the deadline
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

// After this the program reads to the end of its input, and Write fails for anything but an empty
// span.
void HelperProcess::CloseInput() {
  handles_->input.Close();
}

void HelperProcess::CloseOutput() {
  handles_->output.Close();
}

std::size_t HelperProcess::ReadSome(std::span<std::uint8_t> into) {
  DWORD got = 0;
  const DWORD chunk = DWORD(std::min<std::size_t>(into.size(), std::size_t{1} << 20));
  // Blocks until the program writes something or its end of the pipe closes; a closed pipe makes
  // ReadFile fail. Fewer bytes than asked for are normal, so callers repeat until 0.
  if (!ReadFile(handles_->output.Get(), into.data(), chunk, &got, nullptr)) {
    return 0;  // its end, or the deadline's
  }
  return got;
}

HelperEnd HelperProcess::Wait() {
  Handles& h = *handles_;
  // The watchdog returns once the program has ended, or has ended it.
  if (h.watchdog.joinable()) {
    h.watchdog.join();
  }
  WaitForSingleObject(h.process.Get(), INFINITE);
  h.reaped = true;
  if (h.timedOut) {
    return {HelperEnd::Way::WallTime, 0};
  }
  DWORD code = 0;
  GetExitCodeProcess(h.process.Get(), &code);
  // The job may end the program between two looks of the watchdog, leaving the flag unset, so the
  // time used is compared again; it stays readable after the end while the handle is open.
  if (h.outOfProcessorTime ||
      ProcessorTicks(h.process.Get()) >= ULONGLONG(h.processorSeconds) * kTicksPerSecond) {
    return {HelperEnd::Way::ProcessorTime, code};
  }
  // Unhandled exceptions end a process with their status code, and error statuses start at
  // 0xC0000000: an access violation gives 0xC0000005.
  if (code >= 0xC0000000u) {
    return {HelperEnd::Way::Crashed, code};
  }
  return {HelperEnd::Way::Exited, code};
}

}  // namespace mosaiku
