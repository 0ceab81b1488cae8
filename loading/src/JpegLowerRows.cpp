#include "JpegLowerRows.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "JpegDecompressor.h"

namespace mosaiku {
namespace {

// Passing over the upper part is done in pieces of this many rows, so that a
// reader that has gone is noticed within a few milliseconds.
constexpr int kRowsPassedAtOnce = 256;

}  // namespace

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
  worker_.join();
}

PictureRow JpegLowerRows::Row(int y) {
  const int index = (y - first_) / step_;
  if (y < first_ || (y - first_) % step_ != 0) {
    throw std::logic_error("JpegLowerRows: row " + std::to_string(y) + " was not expected");
  }
  std::unique_lock lock(mutex_);
  rowReady_.wait(lock, [&] { return rowsReady_ > index || ended_; });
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
    const int height = decompressor_->Height();
    const int count = RowCount(height, step_, first_);
    int decoded = 0;  // rows of the picture decoded or passed over
    const auto decodeInto = [&](int y, std::uint8_t* row) {
      while (decoded < y) {
        const int passed = std::min(y - decoded, kRowsPassedAtOnce);
        decompressor_->SkipRows(passed);
        decoded += passed;
        if (stopping()) {
          return false;
        }
      }
      std::uint8_t* const rows[] = {row};
      decompressor_->ReadRows(rows);
      decoded = y + 1;
      return true;
    };
    for (int index = 0; index < count; ++index) {
      if (stopping() || !decodeInto(first_ + index * step_, rows_.Row(index))) {
        return;
      }
      {
        std::lock_guard lock(mutex_);
        rowsReady_ = index + 1;
      }
      rowReady_.notify_one();
    }
    // The last row is read, not passed over: libjpeg takes a skip to the end
    // as the end of the data and would not read the markers after it.
    if (decoded < height) {
      std::vector<std::uint8_t> last(rows_.RowBytes());
      if (!decodeInto(height - 1, last.data())) {
        return;
      }
    }
    decompressor_->Finish();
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
