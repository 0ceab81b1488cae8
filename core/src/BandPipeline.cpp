#include "BandPipeline.h"

#include <system_error>
#include <utility>

namespace mosaiku {
namespace {

// Bands sampled ahead of the visits, per merging thread: enough that no
// thread waits for the next band, few enough that memory stays a few bands.
constexpr int kBandsAheadPerThread = 2;

}  // namespace

JoiningThread BandPipeline::StartThread(ThreadBody body) {
  return JoiningThread(std::move(body));
}

BandPipeline::BandPipeline(int columns, const MergeRules& rules, int threads,
                           const ThreadStart& start)
    : columns_(columns), bands_(static_cast<std::size_t>(threads) * kBandsAheadPerThread) {
  // Made first, so that a failure to make one leaves no thread behind.
  for (int thread = 0; thread < threads; ++thread) {
    mergings_.push_back(std::make_unique<CellMerging>(rules));
  }
  threads_.reserve(mergings_.size());
  for (const std::unique_ptr<CellMerging>& merging : mergings_) {
    try {
      threads_.push_back(start([this, merging = merging.get()] { MergeWaitingBands(*merging); }));
    } catch (const std::system_error&) {
      // The system gives no more (an address-space limit has no room for
      // another stack): the threads made share the bands.
      break;
    }
  }
}

BandPipeline::~BandPipeline() = default;

void BandPipeline::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void BandPipeline::Hand(std::size_t index, int first, int count, const BandSampling& sample) {
  Band& band = bands_[index % bands_.size()];
  band.first = first;
  band.count = count;
  band.done = false;
  band.failure = nullptr;
  sample(first, count, band.cells);
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(&band);
  }
  changed_.notify_all();
}

void BandPipeline::TakeBack(std::size_t index, const MergedBandVisit& visit) {
  Band& band = bands_[index % bands_.size()];
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return band.done; });
  }
  if (band.failure) {
    std::rethrow_exception(band.failure);
  }
  visit(band.first, band.count, band.mergedCells);
}

void BandPipeline::MergeWaitingBands(CellMerging& merging) {
  for (;;) {
    Band* band = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
      if (closed_) {
        return;
      }
      band = waiting_.front();
      waiting_.pop_front();
    }
    try {
      merging.Merge(band->cells, columns_, band->count, band->mergedCells);
    } catch (...) {
      band->failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      band->done = true;
    }
    changed_.notify_all();
  }
}

}  // namespace mosaiku
