/*
 * Decodes every step-th row of a JPEG, from a given first row on, on a worker thread while the
 * caller collects them. The worker passes over unwanted rows, writes each wanted one into a
 * picture and raises a count under the mutex. Row waits for that count and Finish for the worker's
 * end; both rethrow the worker's error.
 */
#include "JpegLowerRows.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "JpegDecompressor.h"

namespace mosaiku {
namespace {

// Passing over the upper part is done in pieces of this many rows, so that a
// reader that has gone is noticed within a few milliseconds.
constexpr int kRowsPassedAtOnce = 256;

}  // namespace

// Height 10, step 4 and first 1 give (10 - 1 - 1) / 4 + 1 = 3 rows: 1, 5 and 9.
int JpegLowerRows::RowCount(int height, int step, int first) {
  return first >= height ? 0 : (height - 1 - first) / step + 1;
}

JpegLowerRows::JpegLowerRows(std::span<const std::uint8_t> file, int displayDepth,
                             std::size_t memoryBudget, RowSelection wanted, int first)
    : decompressor_(std::make_unique<JpegDecompressor>(file, displayDepth, memoryBudget)),
      step_(wanted.step),
      first_(first),
      rows_(decompressor_->NewPicture(
          std::max(1, RowCount(decompressor_->Height(), wanted.step, first)))) {
  worker_ = std::thread([this] { Decode(); });
}

JpegLowerRows::~JpegLowerRows() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Joined with the mutex released, since the worker locks it to see stopping_.
  worker_.join();
}

PictureRow JpegLowerRows::Row(int y) {
  const int index = (y - first_) / step_;
  if (y < first_ || (y - first_) % step_ != 0) {
    throw std::logic_error("JpegLowerRows: row " + std::to_string(y) + " was not expected");
  }
  std::unique_lock lock(mutex_);
  rowReady_.wait(lock, [&] { return rowsReady_ > index || ended_; });
  // Rows finished before an error are still handed out.
  if (rowsReady_ > index) {
    return {&rows_, index};
  }
  if (error_) {
    std::rethrow_exception(error_);
  }
  throw std::logic_error("JpegLowerRows: row " + std::to_string(y) + " is past the picture");
}

void JpegLowerRows::Finish() {
  std::unique_lock lock(mutex_);
  rowReady_.wait(lock, [&] { return ended_; });
  if (error_) {
    std::rethrow_exception(error_);
  }
}

void JpegLowerRows::Decode() {
  const auto stopping = [this] {
    std::lock_guard lock(mutex_);
    return stopping_;
  };
  std::exception_ptr error;
  try {
    const int count = RowCount(decompressor_->Height(), step_, first_);
    for (int index = 0; index < count; ++index) {
      const int y = first_ + index * step_;
      while (decompressor_->RowsDone() < y && !stopping()) {
        decompressor_->SkipRows(std::min(y - decompressor_->RowsDone(), kRowsPassedAtOnce));
      }
      if (stopping()) {
        // Leaves ended_ unset, so no call to Row or Finish may still be waiting at destruction.
        return;
      }
      std::uint8_t* const row[] = {rows_.Row(index)};
      decompressor_->ReadRows(row);
      {
        std::lock_guard lock(mutex_);
        // Raised only after the pixels are written, so a reader never gets a half-decoded row.
        rowsReady_ = index + 1;
      }
      rowReady_.notify_one();
    }
    decompressor_->Finish();  // reads to the end of the file, as a whole stream does
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    error_ = error;
    ended_ = true;
  }
  rowReady_.notify_one();
}

}  // namespace mosaiku
