#include "BandMerging.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace mosaiku {
namespace {

// Bands sampled ahead of the visits, per merging thread: enough that no
// thread waits for the next band, few enough that memory stays a few bands.
constexpr int kBandsAheadPerThread = 2;

void MergeBandsInTurn(int columns, int rows, int bandRows, const MergeRules& rules,
                      const BandSampling& sample, const MergedBandVisit& visit) {
  CellMerging merging(rules);
  std::vector<TColor> cells;
  std::vector<MergedCell> merged;
  for (int first = 0; first < rows; first += bandRows) {
    const int count = std::min(bandRows, rows - first);
    sample(first, count, cells);
    merging.Merge(cells, columns, count, merged);
    visit(first, count, merged);
  }
}

// Bands handed to merging threads in order and taken back in the same order.
class BandPipeline {
 public:
  BandPipeline(int columns, const MergeRules& rules, int threads)
      : columns_(columns), bands_(static_cast<std::size_t>(threads) * kBandsAheadPerThread) {
    // Made here, so that a failure to make one leaves no thread behind.
    std::vector<std::unique_ptr<CellMerging>> mergings;
    for (int thread = 0; thread < threads; ++thread) {
      mergings.push_back(std::make_unique<CellMerging>(rules));
    }
    threads_.reserve(mergings.size());
    for (std::unique_ptr<CellMerging>& merging : mergings) {
      try {
        threads_.emplace_back(
            [this, merging = std::move(merging)] { MergeWaitingBands(*merging); });
      } catch (const std::system_error&) {
        // The system gives no more (an address-space limit has no room for
        // another stack): the threads made share the bands. Thrown on, the
        // error would leave them waiting for a close that never comes.
        break;
      }
    }
  }

  ~BandPipeline() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    // The threads are joined as threads_ goes, each after the band it merges.
  }

  BandPipeline(const BandPipeline&) = delete;
  BandPipeline& operator=(const BandPipeline&) = delete;

  std::size_t Capacity() const { return bands_.size(); }
  std::size_t Threads() const { return threads_.size(); }

  // Samples band `index` into its place and hands it to the merging threads;
  // its place must have been taken back (or never used).
  void Hand(std::size_t index, int first, int count, const BandSampling& sample) {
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

  // Waits for band `index` to be merged and visits it.
  void TakeBack(std::size_t index, const MergedBandVisit& visit) {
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

 private:
  struct Band {
    int first = 0;
    int count = 0;
    std::vector<TColor> cells;
    std::vector<MergedCell> mergedCells;
    bool done = false;  // merged, or failed
    std::exception_ptr failure;
  };

  void MergeWaitingBands(CellMerging& merging) {
    for (;;) {
      Band* band = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        if (closing_) {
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

  const int columns_;
  std::vector<Band> bands_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Band*> waiting_;
  bool closing_ = false;
  std::vector<std::jthread> threads_;  // last: they go first, while the rest still stands
};

}  // namespace

void MergeBands(int columns, int rows, int bandRows, const MergeRules& rules, int threads,
                const BandSampling& sample, const MergedBandVisit& visit) {
  const int bandCount = (rows + bandRows - 1) / bandRows;
  if (threads <= 1 || bandCount <= 1) {
    MergeBandsInTurn(columns, rows, bandRows, rules, sample, visit);
    return;
  }
  BandPipeline pipeline(columns, rules, std::min(threads, bandCount));
  if (pipeline.Threads() == 0) {
    MergeBandsInTurn(columns, rows, bandRows, rules, sample, visit);
    return;
  }
  const std::size_t bands = static_cast<std::size_t>(bandCount);
  const auto hand = [&](std::size_t index) {
    const int first = static_cast<int>(index) * bandRows;
    pipeline.Hand(index, first, std::min(bandRows, rows - first), sample);
  };
  for (std::size_t index = 0; index < std::min(bands, pipeline.Capacity()); ++index) {
    hand(index);
  }
  for (std::size_t index = 0; index < bands; ++index) {
    pipeline.TakeBack(index, visit);
    if (index + pipeline.Capacity() < bands) {
      hand(index + pipeline.Capacity());
    }
  }
}

}  // namespace mosaiku
