// A program run as the unprivileged user reads what the sanitizers' options
// name, also where that user cannot walk the path: root's clone in /root,
// whose mode is 700.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "TestFiles.h"

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

TEST(UnprivilegedRun, ReadsTheSanitizersFilesBehindAClosedFolder) {
  if (!PermissionsStopNothing()) {
    GTEST_SKIP() << "only root runs a program as another user";
  }
  const fs::path home = fs::temp_directory_path() / ("mosaiku-home-" + std::to_string(::getpid()));
  fs::create_directories(home / "clone");
  fs::permissions(home, fs::perms::owner_all);
  WriteFile(home / "clone" / "leaks.supp", "leak:libexample.so\n");
  const char* const before = std::getenv("LSAN_OPTIONS");
  const std::string kept = before != nullptr ? before : "";
  ::setenv("LSAN_OPTIONS",
           ("report_objects=1:suppressions=" + (home / "clone/leaks.supp").string()).c_str(), 1);

  const ProgramRun run = RunProgram(
      "/bin/sh", {"-c", "echo \"$LSAN_OPTIONS\"; cat \"${LSAN_OPTIONS#*suppressions=}\""}, "/", {},
      RunAs::UnprivilegedUser);

  before != nullptr ? ::setenv("LSAN_OPTIONS", kept.c_str(), 1) : ::unsetenv("LSAN_OPTIONS");
  fs::remove_all(home);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("report_objects=1:suppressions=/proc/self/fd/")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\nleak:libexample.so\n")) << run.out;
}

// Qt wants a runtime folder that the user owns; without one it makes one in
// the temporary folder and leaves it there. The run gets its own, removed after it.
TEST(UnprivilegedRun, HasARuntimeFolderOfItsOwn) {
  if (!PermissionsStopNothing()) {
    GTEST_SKIP() << "only root runs a program as another user";
  }
  const ProgramRun run =
      RunProgram("/bin/sh", {"-c", "echo \"$XDG_RUNTIME_DIR\"; stat -c %U:%a \"$XDG_RUNTIME_DIR\""},
                 "/", {}, RunAs::UnprivilegedUser);

  EXPECT_EQ(run.status, 0) << run.err;
  const std::string folder = run.out.substr(0, run.out.find('\n'));
  EXPECT_TRUE(folder.starts_with((fs::temp_directory_path() / "mosaiku-runtime-").string()))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("\nnobody:700\n")) << run.out;
  EXPECT_FALSE(fs::exists(folder)) << "removed after the run";
}

}  // namespace
}  // namespace mosaiku::testing_support
