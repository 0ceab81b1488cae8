// Under an address-space limit the threads share the one heap: a thread's
// first allocation costs the limit no heap of its own (64 MiB each). A
// program of its own: the limited child is forked from it, and a child of a
// program that ran threads before (the HEIF encoder's) reuses their heaps.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AddressSpaceLimit.h"
#include "mosaiku/loading/HeapUnderLimit.h"

namespace mosaiku {
namespace {

using testing_support::MappedBytes;
using testing_support::OutcomeWithin;

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(HeapUnderLimit, ThreadsAllocateWithoutAHeapEach) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space and has its own heap";
#endif
  constexpr int kThreads = 4;
  // Room for each thread's stack (8 MiB) and for a heap of its own, so that
  // nothing but the allocator's choice decides.
  const std::string outcome = OutcomeWithin(1024 * kMiB, [] {
    ShareOneHeapUnderAddressSpaceLimit();
    const std::size_t before = MappedBytes();
    std::size_t during = 0;
    // Every thread holds its allocation until all are measured together.
    std::barrier allocated(kThreads + 1);
    std::barrier measured(kThreads + 1);
    std::vector<std::unique_ptr<char[]>> held(kThreads);
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        held[thread] = std::make_unique<char[]>(1000);
        allocated.arrive_and_wait();
        measured.arrive_and_wait();
      });
    }
    allocated.arrive_and_wait();
    during = MappedBytes();
    measured.arrive_and_wait();
    threads.clear();
    if (during - before > kThreads * 12 * kMiB) {
      throw std::runtime_error("the threads mapped " + std::to_string((during - before) / kMiB) +
                               " MiB");
    }
  });

  EXPECT_EQ(outcome, "done");
}

}  // namespace
}  // namespace mosaiku
