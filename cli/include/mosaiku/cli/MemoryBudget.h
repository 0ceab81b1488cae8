#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace mosaiku::cli {

// The memory the photos converted at once share. Each photo in flight holds a
// share; a photo refused its share can ask for the whole budget, and gets it
// once the others have given theirs back. Nothing here allocates: the decoders
// are told how much they may take.
class MemoryBudget {
 public:
  // Memory held until the grant goes away.
  class Grant {
   public:
    Grant(MemoryBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
    Grant(Grant&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
      other.budget_ = nullptr;
    }
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;
    Grant& operator=(Grant&&) = delete;
    ~Grant();
    std::size_t Bytes() const { return bytes_; }

   private:
    MemoryBudget* budget_;
    std::size_t bytes_;
  };

  // `total` bytes in `shares` equal shares, one per photo in flight.
  MemoryBudget(std::size_t total, int shares);
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Waits until a share is free. A photo waiting for the whole budget goes
  // first, so that it is not kept waiting for ever by the ones behind it.
  Grant TakeShare();
  // Waits until nothing else is held, then takes everything.
  Grant TakeWhole();

  std::size_t ShareBytes() const { return share_; }
  std::size_t TotalBytes() const { return total_; }

 private:
  void GiveBack(std::size_t bytes);

  const std::size_t total_;
  const std::size_t share_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
  int waitingForWhole_ = 0;
};

}  // namespace mosaiku::cli
