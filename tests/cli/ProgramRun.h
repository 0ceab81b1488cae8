#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mosaiku::testing_support {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `workingFolder`, stdin from /dev/null,
// and collects what it writes. When `stdoutPath` is given, standard output
// goes there instead of being collected.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      const std::filesystem::path& stdoutPath = {});

}  // namespace mosaiku::testing_support
