#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "BandMerging.h"
#include "mosaiku/core/JoiningThread.h"

namespace mosaiku {

// Bands handed to merging threads in order and taken back in the same order.
class BandPipeline {
 public:
  // A merging thread's work: it runs until the pipeline closes.
  using ThreadBody = std::function<void()>;
  // Starts a thread running a body: the system's (StartThread), or in the
  // tests one that fails.
  using ThreadStart = std::function<JoiningThread(ThreadBody)>;
  static JoiningThread StartThread(ThreadBody body);

  // Up to `threads` merging threads, as many as the system gives (none at
  // all leaves the merging to the caller). Any other failure to start one is
  // thrown, once the threads already started are stopped and joined.
  BandPipeline(int columns, const MergeRules& rules, int threads,
               const ThreadStart& start = StartThread);
  ~BandPipeline();
  BandPipeline(const BandPipeline&) = delete;
  BandPipeline& operator=(const BandPipeline&) = delete;

  std::size_t Capacity() const { return bands_.size(); }
  std::size_t Threads() const { return threads_.size(); }

  // Samples band `index` into its place and hands it to the merging threads;
  // its place must have been taken back (or never used).
  void Hand(std::size_t index, int first, int count, const BandSampling& sample);

  // Waits for band `index` to be merged and visits it.
  void TakeBack(std::size_t index, const MergedBandVisit& visit);

 private:
  struct Band {
    int first = 0;
    int count = 0;
    std::vector<TColor> cells;
    std::vector<MergedCell> mergedCells;
    bool done = false;  // merged, or failed
    std::exception_ptr failure;
  };

  void MergeWaitingBands(CellMerging& merging);
  // Ends the threads' waits: each returns after the band it merges.
  void Close();

  // Closes the pipeline as it goes.
  struct Closing {
    BandPipeline& pipeline;
    ~Closing() { pipeline.Close(); }
  };

  const int columns_;
  std::vector<Band> bands_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Band*> waiting_;
  bool closed_ = false;
  std::vector<std::unique_ptr<CellMerging>> mergings_;  // one per thread
  // They go before the rest, while it still stands, each joined.
  std::vector<JoiningThread> threads_;
  // Last of all, so first to go: the threads joined next have been told to
  // end, on every way out of the pipeline, its constructor's failures included.
  Closing closing_{*this};
};

}  // namespace mosaiku
