#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "mosaiku/core/RowSource.h"

namespace mosaiku {

class RowBatchQueue;
struct RowBatch;

// Another row source read on a thread of its own, a few batches of rows ahead
// of the reader, so that decoding a picture and writing its page share two
// cores. Rows, errors and their order are the wrapped source's: an exception
// the source throws for a row comes out of Row() for that row or a later one,
// one from its Finish() out of Finish(). The thread lives inside this object:
// the destructor stops it and waits for it, on every way out. Where no thread
// can start (kThreadsAvailable), the rows are read from the source as they are
// asked for, with the same rows, errors and order.
class ReadAheadRows final : public RowSource {
 public:
  // Starts reading the `wanted` rows of `source`, which must outlive this
  // object and is not touched by the caller until this object is gone.
  explicit ReadAheadRows(RowSource& source, RowSelection wanted = {});
  ~ReadAheadRows() override;
  ReadAheadRows(const ReadAheadRows&) = delete;
  ReadAheadRows& operator=(const ReadAheadRows&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Only the wanted rows can be asked for.
  PictureRow Row(int y) override;
  void Finish() override;

 private:
  void ReadSource();
  PictureRow RowInTurn(int y);
  void FinishInTurn();
  void CopyRow(const PictureRow& row, int y, RowBatch& batch) const;

  RowSource& source_;
  const int width_;
  const int height_;
  const RowSelection wanted_;
  const std::size_t rowsPerBatch_;
  std::unique_ptr<RowBatchQueue> queue_;
  RowBatch* current_ = nullptr;  // the batch the reader holds
  std::size_t cursor_ = 0;       // where in it the last row was found
  std::int64_t nextInTurn_;      // without a thread: the next wanted row not yet read
  std::thread worker_;           // last: starts once everything above exists
};

}  // namespace mosaiku
