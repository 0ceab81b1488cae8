// Merging threads the system refuses: under an address-space limit a thread's
// stack cannot be mapped, and the bands are merged on the threads that could
// be made, or on the caller's alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AddressSpaceLimit.h"
#include "BandMerging.h"

namespace mosaiku {
namespace {

using testing_support::OutcomeWithin;

constexpr std::size_t kMiB = std::size_t{1} << 20;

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
  // The merging's own vectors need a little room of their own: without it
  // they fit only where the heap happens to hold freed memory, which changes
  // with whatever the test program allocated before.
  constexpr std::size_t kHeapRoom = 4 * kMiB;
  // Beyond that, room for no thread's stack, for one or for two, not for eight.
  for (const std::size_t stackRoom : {std::size_t{0}, 12 * kMiB, 20 * kMiB}) {
    SCOPED_TRACE(stackRoom / kMiB);
    const std::string outcome = OutcomeWithin(kHeapRoom + stackRoom, [&] {
      if (MergedOnThreads(8) != serial) {
        throw std::runtime_error("other cells than one thread's");
      }
    });
    EXPECT_EQ(outcome, "done");
  }
}

}  // namespace
}  // namespace mosaiku
