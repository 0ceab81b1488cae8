#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "mosaiku/core/Picture.h"

namespace mosaiku {

// Rows copied out of a source: pixels row i is the source's row ys[i].
struct RowBatch {
  std::optional<Picture> pixels;  // made on first use, when the rows' format is known
  std::vector<int> ys;
};

// A ring of a few row batches between one writer thread that fills them and
// one reader thread that empties them in the same order. The writer waits
// while every batch is full or held; the reader waits while none is ready.
class RowBatchQueue {
 public:
  explicit RowBatchQueue(std::size_t batchCount) : batches_(batchCount) {}
  RowBatchQueue(const RowBatchQueue&) = delete;
  RowBatchQueue& operator=(const RowBatchQueue&) = delete;

  // Writer: the next batch to fill, once the reader has let go of it; null
  // once the reader has cancelled.
  RowBatch* AcquireEmpty() {
    std::unique_lock lock(mutex_);
    spaceFreed_.wait(lock,
                     [this] { return cancelled_ || published_ - released_ < batches_.size(); });
    return cancelled_ ? nullptr : &batches_[published_ % batches_.size()];
  }

  // Writer: the acquired batch is ready for the reader.
  void Publish() {
    {
      std::lock_guard lock(mutex_);
      ++published_;
    }
    batchReady_.notify_one();
  }

  // Writer: no batch follows; `error` (or none) is what stopped the writer.
  void Close(std::exception_ptr error) {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      error_ = std::move(error);
    }
    batchReady_.notify_one();
  }

  // Writer: whether the reader has gone, so that the work can stop early.
  bool Cancelled() const { return cancelledFlag_.load(std::memory_order_relaxed); }

  // Reader: the next batch in order, held until Release(); null once the
  // writer has closed the queue and every batch was read.
  RowBatch* NextFull() {
    std::unique_lock lock(mutex_);
    batchReady_.wait(lock, [this] { return closed_ || released_ < published_; });
    return released_ < published_ ? &batches_[released_ % batches_.size()] : nullptr;
  }

  // Reader: done with the batch NextFull gave.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      ++released_;
    }
    spaceFreed_.notify_one();
  }

  // Reader: what stopped the writer; meaningful once NextFull gave null.
  std::exception_ptr Error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

  // Reader: it reads no more; a waiting writer wakes and gives up.
  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      cancelledFlag_.store(true, std::memory_order_relaxed);
    }
    spaceFreed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable spaceFreed_;
  std::condition_variable batchReady_;
  std::vector<RowBatch> batches_;
  std::size_t published_ = 0;  // batches ever handed to the reader
  std::size_t released_ = 0;   // batches ever given back by the reader
  bool closed_ = false;
  bool cancelled_ = false;
  std::atomic<bool> cancelledFlag_{false};
  std::exception_ptr error_;
};

}  // namespace mosaiku
