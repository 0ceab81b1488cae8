#include "ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "SanitizerOptionFiles.h"
#include "TestFiles.h"

extern char** environ;

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

// Files that catch the child's output, removed again afterwards.
class CaptureFiles {
 public:
  CaptureFiles() {
    // The counter keeps the runs of one process apart. Process 4711 gets mosaiku-run-4711-0.out
    // first and mosaiku-run-4711-1.out next, names that the check for leftovers in the temporary
    // folder also recognises.
    static int counter = 0;
    const std::string stem =
        "mosaiku-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    out_ = fs::temp_directory_path() / (stem + ".out");
    err_ = fs::temp_directory_path() / (stem + ".err");
  }
  ~CaptureFiles() {
    // The overloads with an error code do not throw when removal fails, which matters in a
    // destructor. A missing file is no error either: the .out file is never made when the caller
    // names its own output path.
    std::error_code ignored;
    fs::remove(out_, ignored);
    fs::remove(err_, ignored);
  }
  CaptureFiles(const CaptureFiles&) = delete;
  CaptureFiles& operator=(const CaptureFiles&) = delete;

  const fs::path& out() const { return out_; }
  const fs::path& err() const { return err_; }

 private:
  fs::path out_;
  fs::path err_;
};

// The program, opened by the parent so that the child can run it after
// giving up the right to enter its folder.
class ProgramFile {
 public:
  explicit ProgramFile(const fs::path& program)
      : descriptor_(::open(program.c_str(), O_RDONLY | O_CLOEXEC)) {
    // A constructor that throws gets no destructor call, so close never sees the negative
    // descriptor.
    if (descriptor_ < 0) {
      throw std::runtime_error("cannot open " + program.string());
    }
  }
  ~ProgramFile() { ::close(descriptor_); }
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

struct Identity {
  uid_t user;
  gid_t group;
};

// Debian's unprivileged user and group; 65534 where the names are missing.
Identity UnprivilegedIdentity() {
  // Looked up by the parent before the fork, since getpwnam and getgrnam are not
  // async-signal-safe.
  Identity identity{65534, 65534};
  if (const passwd* user = ::getpwnam("nobody")) {
    identity.user = user->pw_uid;
  }
  if (const group* group = ::getgrnam("nogroup")) {
    identity.group = group->gr_gid;
  }
  return identity;
}

// Qt's runtime folder for a program run as `owner`: without one, Qt makes
// one of its own in the temporary folder and leaves it there.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const Identity& owner) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("mosaiku-runtime-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directory(path_);
    fs::permissions(path_, fs::perms::owner_all);
    if (::chown(path_.c_str(), owner.user, owner.group) != 0) {
      throw std::runtime_error("cannot give " + path_.string() + " to the unprivileged user");
    }
  }
  ~RuntimeFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The environment of a program run as the unprivileged user: the sanitizers'
// files handed down open, and a runtime folder of its own.
std::vector<std::string> UnprivilegedEnvironment(const SanitizerOptionFiles& optionFiles,
                                                 const RuntimeFolder& runtime) {
  std::vector<std::string> environment = optionFiles.Environment();
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("XDG_RUNTIME_DIR="); });
  environment.push_back("XDG_RUNTIME_DIR=" + runtime.path().string());
  return environment;
}

constexpr int kChildSetupFailed = 127;
constexpr int kPrivilegesNotDropped = 126;

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeProgram(const ProgramFile& program, char* const* argv, char* const* envp,
                                const fs::path& workingFolder, const fs::path& out,
                                const fs::path& err, const Identity* dropTo,
                                const SanitizerOptionFiles* optionFiles, std::size_t addressSpace,
                                std::size_t fileSize) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || outFile < 0 || errFile < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(outFile, STDOUT_FILENO) < 0 || ::dup2(errFile, STDERR_FILENO) < 0 ||
      ::chdir(workingFolder.c_str()) != 0) {
    ::_exit(kChildSetupFailed);
  }
  // Groups first: once the user is changed, changing them is no longer allowed.
  if (dropTo != nullptr && (::setgroups(0, nullptr) != 0 || ::setgid(dropTo->group) != 0 ||
                            ::setuid(dropTo->user) != 0 || ::geteuid() == 0)) {
    ::_exit(kPrivilegesNotDropped);
  }
  const rlimit limit{addressSpace, addressSpace};
  if (addressSpace != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) {
    ::_exit(kChildSetupFailed);
  }
  // The soft limit, as ulimit -f sets it, with the signal a shell leaves as it is.
  rlimit files{};
  if (fileSize != 0 && (::getrlimit(RLIMIT_FSIZE, &files) != 0 ||
                        (files.rlim_cur = fileSize, ::setrlimit(RLIMIT_FSIZE, &files) != 0))) {
    ::_exit(kChildSetupFailed);
  }
  ::signal(SIGXFSZ, SIG_DFL);
  // The tests end programs by crash signals: no core file in their folders.
  rlimit noCore{};
  if (::getrlimit(RLIMIT_CORE, &noCore) == 0) {
    noCore.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &noCore);
  }
  // As from a terminal, whatever the test runner ignores: the interruption tests send these.
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  if (optionFiles != nullptr) {
    optionFiles->KeepOpenAcrossExec();
  }
  ::fexecve(program.descriptor(), argv, envp);
  ::_exit(kChildSetupFailed);
}

// Waits for the child; while it runs, sends it `signalsInTurn` once `ready` says so,
// `apart` from each other. The child is not reaped before the last is sent,
// so its process id names no other process meanwhile.
int WaitFor(pid_t child, const std::vector<int>& signalsInTurn, std::chrono::milliseconds apart,
            const std::function<bool(pid_t)>& ready) {
  int status = 0;
  // With no condition or no signals there is nothing to send, and the loop goes straight to a
  // blocking wait.
  bool sent = !ready || signalsInTurn.empty();
  for (;;) {
    // While signals are still due this only polls: 0 means the child is running, and the loop asks
    // ready again about 2 ms later. An interrupted wait is simply repeated.
    const pid_t ended = ::waitpid(child, &status, sent ? 0 : WNOHANG);
    if (ended == child) {
      return status;
    }
    if (ended < 0 && errno != EINTR) {
      throw std::runtime_error("waitpid failed");
    }
    if (!sent && ready(child)) {
      // Nothing is reaped inside this loop. If the first signal already ends the child, it remains
      // a zombie and the later ones go to that same process without effect.
      for (std::size_t at = 0; at < signalsInTurn.size(); ++at) {
        if (at > 0) {
          std::this_thread::sleep_for(apart);
        }
        ::kill(child, signalsInTurn[at]);
      }
      sent = true;
    } else if (!sent) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

ProgramRun Run(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& workingFolder, const fs::path& stdoutPath, RunAs runAs,
               const std::vector<int>& signalsInTurn, std::chrono::milliseconds apart,
               const std::function<bool(pid_t)>& ready, std::size_t addressSpace = 0,
               std::size_t fileSize = 0) {
  const CaptureFiles capture;
  const fs::path& out = stdoutPath.empty() ? capture.out() : stdoutPath;
  const ProgramFile programFile(program);
  const Identity unprivileged = UnprivilegedIdentity();
  const Identity* dropTo = runAs == RunAs::UnprivilegedUser ? &unprivileged : nullptr;
  // That user cannot reach the files the sanitizers' options name, nor use our runtime folder.
  std::optional<SanitizerOptionFiles> optionFiles;
  std::optional<RuntimeFolder> runtime;
  if (dropTo != nullptr) {
    optionFiles.emplace();
    runtime.emplace(*dropTo);
  }
  std::vector<std::string> environment =
      optionFiles ? UnprivilegedEnvironment(*optionFiles, *runtime) : std::vector<std::string>();
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    BecomeProgram(programFile, argv.data(), optionFiles ? envp.data() : environ, workingFolder, out,
                  capture.err(), dropTo, optionFiles ? &*optionFiles : nullptr, addressSpace,
                  fileSize);
  }
  const int status = WaitFor(child, signalsInTurn, apart, ready);

  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.endedBySignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = stdoutPath.empty() ? ReadAll(capture.out()) : std::string();
  run.err = ReadAll(capture.err());
  if (run.status == kPrivilegesNotDropped) {
    run.err += "[could not become the unprivileged user]\n";
  }
  return run;
}

}  // namespace

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& workingFolder, const fs::path& stdoutPath, RunAs runAs) {
  return Run(program, arguments, workingFolder, stdoutPath, runAs, {}, {}, {});
}

ProgramRun RunProgramAndSignal(const fs::path& program, const std::vector<std::string>& arguments,
                               const fs::path& workingFolder, int signal,
                               const std::function<bool(pid_t)>& ready) {
  return Run(program, arguments, workingFolder, {}, RunAs::Me, {signal}, {}, ready);
}

ProgramRun RunProgramAndSignal(const fs::path& program, const std::vector<std::string>& arguments,
                               const fs::path& workingFolder, const std::vector<int>& signalsInTurn,
                               std::chrono::milliseconds apart,
                               const std::function<bool(pid_t)>& ready) {
  return Run(program, arguments, workingFolder, {}, RunAs::Me, signalsInTurn, apart, ready);
}

ProgramRun RunProgramWithin(const fs::path& program, const std::vector<std::string>& arguments,
                            const fs::path& workingFolder, std::size_t addressSpace) {
  return Run(program, arguments, workingFolder, {}, RunAs::Me, {}, {}, {}, addressSpace);
}

ProgramRun RunProgramWithFileSizeLimit(const fs::path& program,
                                       const std::vector<std::string>& arguments,
                                       const fs::path& workingFolder, std::size_t fileSize) {
  return Run(program, arguments, workingFolder, {}, RunAs::Me, {}, {}, {}, 0, fileSize);
}

bool PermissionsStopNothing() {
  return ::geteuid() == 0;
}

// The parent opens /proc/self/exe before it forks, so the link leads to this test program.
ProgramRun RunThisProgramUnprivileged(const std::vector<std::string>& arguments) {
  return RunProgram("/proc/self/exe", arguments, fs::current_path(), {}, RunAs::UnprivilegedUser);
}

}  // namespace mosaiku::testing_support
