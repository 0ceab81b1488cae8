#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mosaiku::testing_support {

struct ProgramRun {
  int status = -1;        // the exit status; -1 when the program did not exit normally
  int endedBySignal = 0;  // the signal that ended it, if one did
  std::string out;
  std::string err;
};

// Who the program runs as. Root passes every permission check, so the tests
// of "permission denied" run the program as the unprivileged user instead
// when the suite itself runs as root.
enum class RunAs { Me, UnprivilegedUser };

// Runs `program` with `arguments` in `workingFolder`, stdin from /dev/null,
// and collects what it writes. When `stdoutPath` is given, standard output
// goes there instead of being collected.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      const std::filesystem::path& stdoutPath = {}, RunAs runAs = RunAs::Me);

// Runs `program` as RunProgram does, and sends it `signal` as soon as `ready`
// answers true for its process id (asked every few milliseconds while it runs).
ProgramRun RunProgramAndSignal(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder, int signal,
                               const std::function<bool(pid_t)>& ready);

// Runs `program` as RunProgram does, with its address space limited to
// `addressSpace` bytes (ulimit -v), set in the child only.
ProgramRun RunProgramWithin(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder, std::size_t addressSpace);

// As above, with several signals in turn, `apart` from each other, as an
// impatient user presses Ctrl+C twice. The run tells the signal that ended it.
ProgramRun RunProgramAndSignal(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder,
                               const std::vector<int>& signalsInTurn,
                               std::chrono::milliseconds apart,
                               const std::function<bool(pid_t)>& ready);

// Runs `program` as RunProgram does, with files limited to `fileSize` bytes
// (ulimit -f) and SIGXFSZ as a shell leaves it (ending the process), set in
// the child only.
ProgramRun RunProgramWithFileSizeLimit(const std::filesystem::path& program,
                                       const std::vector<std::string>& arguments,
                                       const std::filesystem::path& workingFolder,
                                       std::size_t fileSize);

// True where file permissions stop nothing: the suite runs as root.
bool PermissionsStopNothing();

// Runs this test program again with `arguments`, as the unprivileged user
// (nobody:nogroup), in the current folder. The program is opened before the
// privileges are dropped, so it runs even from a folder that user cannot enter.
ProgramRun RunThisProgramUnprivileged(const std::vector<std::string>& arguments);

}  // namespace mosaiku::testing_support
