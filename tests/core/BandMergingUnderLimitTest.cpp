// Merging threads the system refuses: under an address-space limit a thread's
// stack cannot be mapped, and the bands are merged on the threads that could
// be made, or on the caller's alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "BandMerging.h"

namespace mosaiku {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::size_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kibibytes = 0;
  std::string rest;
  while (status >> key) {
    if (key == "VmSize:" && status >> kibibytes) {
      return kibibytes * 1024;
    }
    std::getline(status, rest);
  }
  return 0;
}

// Every band's merged cells, flattened, from `threads` threads.
std::vector<int> MergedOnThreads(int threads) {
  constexpr int kColumns = 97;
  constexpr int kRows = 16 * 12 + 5;
  std::vector<int> seen;
  MergeBands(
      kColumns, kRows, 16, {.tolerance = 0, .acrossColumns = true, .acrossRows = true}, threads,
      [](int first, int count, std::vector<TColor>& cells) {
        cells.resize(static_cast<std::size_t>(count) * kColumns);
        for (int row = 0; row < count; ++row) {
          for (int column = 0; column < kColumns; ++column) {
            cells[static_cast<std::size_t>(row) * kColumns + column] =
                static_cast<TColor>(((first + row) / 3 + column / 5) % 4);
          }
        }
      },
      [&](int first, int, const std::vector<MergedCell>& cells) {
        for (const MergedCell& cell : cells) {
          seen.insert(seen.end(), {first, cell.column, cell.row, cell.columns, cell.rows,
                                   static_cast<int>(cell.colour)});
        }
      });
  return seen;
}

TEST(BandMergingUnderALimit, RunsOnTheThreadsTheSystemGives) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  const std::vector<int> serial = MergedOnThreads(1);
  // Room for a thread's stack or two, not for eight.
  for (const std::size_t room : {std::size_t{0}, 12 * kMiB, 20 * kMiB}) {
    SCOPED_TRACE(room / kMiB);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);  // a merge that waits forever ends here, by SIGALRM
      const rlimit limit{MappedBytes() + room, MappedBytes() + room};
      int code = 3;
      if (::setrlimit(RLIMIT_AS, &limit) == 0) {
        try {
          code = MergedOnThreads(8) == serial ? 0 : 1;
        } catch (...) {
          code = 2;
        }
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: other cells than one thread's; 2: an error; "
                                         "3: no limit";
  }
}

}  // namespace
}  // namespace mosaiku
