// The merging threads a pipeline starts are stopped on every way out of it,
// its constructor's failures included.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <system_error>

#include "BandPipeline.h"
#include "mosaiku/core/ThreadsAvailable.h"

namespace mosaiku {
namespace {

// Starts threads as the system does until `startsGiven` are running, then
// throws what `refusal` throws; counts the bodies that have returned.
struct FailingStart {
  int startsGiven = 0;
  void (*refusal)() = nullptr;
  int starts = 0;
  std::atomic<int> bodiesEnded = 0;

  BandPipeline::ThreadStart Start() {
    return [this](BandPipeline::ThreadBody body) {
      if (starts++ == startsGiven) {
        refusal();
      }
      return BandPipeline::StartThread([this, body = std::move(body)] {
        body();
        ++bodiesEnded;
      });
    };
  }
};

// The constructor returning at all shows the threads it started were joined.
TEST(BandPipeline, AFailureToStartAThreadStopsTheThreadsStartedBeforeIt) {
  if (!kThreadsAvailable) {
    GTEST_SKIP() << "no pipeline without threads: the bands are merged in turn";
  }
  FailingStart start{.startsGiven = 2, .refusal = [] { throw std::bad_alloc(); }};
  EXPECT_THROW(BandPipeline(40, {}, 4, start.Start()), std::bad_alloc);
  EXPECT_EQ(start.bodiesEnded, 2);

  FailingStart first{.startsGiven = 0, .refusal = [] { throw std::runtime_error("refused"); }};
  EXPECT_THROW(BandPipeline(40, {}, 4, first.Start()), std::runtime_error);
  EXPECT_EQ(first.bodiesEnded, 0);
}

// A thread the system refuses (no room for its stack) leaves the bands to
// the threads started, which merge them.
TEST(BandPipeline, RunsOnTheThreadsStartedBeforeTheSystemRefusedOne) {
  if (!kThreadsAvailable) {
    GTEST_SKIP() << "no pipeline without threads: the bands are merged in turn";
  }
  FailingStart start{
      .startsGiven = 1, .refusal = [] {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }};
  {
    BandPipeline pipeline(3, {}, 4, start.Start());
    ASSERT_EQ(pipeline.Threads(), 1u);
    pipeline.Hand(0, 0, 2, [](int, int, std::vector<TColor>& cells) { cells.assign(6, 7); });
    int merged = 0;
    pipeline.TakeBack(0, [&](int, int, const std::vector<MergedCell>& cells) {
      merged = static_cast<int>(cells.size());
    });
    EXPECT_EQ(merged, 1);
  }
  EXPECT_EQ(start.bodiesEnded, 1);
}

}  // namespace
}  // namespace mosaiku
