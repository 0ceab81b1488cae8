/*
 * Runs a program as a child process and hands back its exit status and the text it wrote. The
 * parent prepares file names and the argument array, then forks; the child points its standard
 * streams at the files and becomes the program. The files are read after the wait, so a large
 * output cannot fill a pipe and stall the child.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Files that catch the child's output, removed again afterwards.
class CaptureFiles {
 public:
  CaptureFiles() {
    // The process id keeps test processes that run side by side apart; the counter does so for
    // runs within one process.
    static int counter = 0;
    const std::string stem =
        "mosaiku-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    out_ = fs::temp_directory_path() / (stem + ".out");
    err_ = fs::temp_directory_path() / (stem + ".err");
  }
  ~CaptureFiles() {
    // With an error code, a file that cannot be removed does not throw out of the destructor.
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

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeProgram(const fs::path& program, char* const* argv,
                                const fs::path& workingFolder, const fs::path& out,
                                const fs::path& err) {
  const int in = ::open("/dev/null", O_RDONLY);
  // Opened before the chdir, so a relative path counts from the caller's folder, while a relative
  // program path counts from workingFolder.
  const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || outFile < 0 || errFile < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(outFile, STDOUT_FILENO) < 0 || ::dup2(errFile, STDERR_FILENO) < 0 ||
      ::chdir(workingFolder.c_str()) != 0) {
    ::_exit(127);
  }
  ::execv(program.c_str(), argv);
  ::_exit(127);
}

}  // namespace

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& workingFolder, const fs::path& stdoutPath) {
  const CaptureFiles capture;
  const fs::path& out = stdoutPath.empty() ? capture.out() : stdoutPath;

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into words, which must not change from here on. Built before the fork, since
  // allocating in the child is not async-signal-safe.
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
    BecomeProgram(program, argv.data(), workingFolder, out, capture.err());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  ProgramRun run;
  // A child ended by a signal gives -1; 127 can also mean that a redirect, the chdir or the exec
  // failed.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = stdoutPath.empty() ? ReadAll(capture.out()) : std::string();
  run.err = ReadAll(capture.err());
  return run;
}

}  // namespace mosaiku::testing_support
