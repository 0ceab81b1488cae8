#include "mosaiku/core/ReadAheadRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "RowBatchQueue.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/ThreadsAvailable.h"

namespace mosaiku {
namespace {

// A batch of about this many bytes stays in a core's cache between the copy
// and the formatting; four of them keep both threads busy.
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxRowsPerBatch = 256;
constexpr std::size_t kBatchCount = 4;

// A batch spans about kBatchBytes of the source's rows, wanted or passed
// over: where one row in fifty is wanted, each wanted row is already a long
// piece of work for the source, and bigger batches would only be more memory
// to fill page by page.
std::size_t RowsPerBatch(int width, int step) {
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(std::max(width, 1));
  const std::size_t spanBytes = rowBytes * static_cast<std::size_t>(std::max(step, 1));
  return std::clamp<std::size_t>(kBatchBytes / spanBytes, 1, kMaxRowsPerBatch);
}

}  // namespace

ReadAheadRows::ReadAheadRows(RowSource& source, RowSelection wanted)
    : source_(source),
      width_(source.Width()),
      height_(source.Height()),
      wanted_(wanted),
      rowsPerBatch_(RowsPerBatch(width_, wanted_.step)),
      queue_(std::make_unique<RowBatchQueue>(kBatchCount)),
      nextInTurn_(wanted.first) {
  if (wanted_.first < 0 || wanted_.step < 1) {
    throw std::invalid_argument(
        "ReadAheadRows: a selection starts at 0 or later and steps forward");
  }
  source_.Expect(wanted_);
  if constexpr (kThreadsAvailable) {
    worker_ = std::thread([this] { ReadSource(); });
  }
}

ReadAheadRows::~ReadAheadRows() {
  queue_->Cancel();
  if (worker_.joinable()) {
    worker_.join();
  }
}

PictureRow ReadAheadRows::Row(int y) {
  if constexpr (!kThreadsAvailable) {
    return RowInTurn(y);
  }
  for (;;) {
    if (current_) {
      const std::vector<int>& ys = current_->ys;
      while (cursor_ < ys.size() && ys[cursor_] < y) {
        ++cursor_;
      }
      if (cursor_ < ys.size()) {
        if (ys[cursor_] != y) {
          break;
        }
        return {&*current_->pixels, static_cast<int>(cursor_)};
      }
      queue_->Release();
    }
    current_ = queue_->NextFull();
    cursor_ = 0;
    if (!current_) {
      if (const std::exception_ptr error = queue_->Error()) {
        std::rethrow_exception(error);
      }
      break;
    }
  }
  throw std::logic_error("ReadAheadRows: row " + std::to_string(y) + " was not selected");
}

void ReadAheadRows::Finish() {
  if constexpr (!kThreadsAvailable) {
    FinishInTurn();
    return;
  }
  // The rows nobody asked for are let go, so the worker runs to its end.
  if (current_) {
    queue_->Release();
  }
  while ((current_ = queue_->NextFull())) {
    queue_->Release();
  }
  if (worker_.joinable()) {
    worker_.join();
  }
  if (const std::exception_ptr error = queue_->Error()) {
    std::rethrow_exception(error);
  }
}

// The worker: copies the wanted rows into batches, then finishes the source.
// Whatever the source throws is handed to the reader after the rows before it.
void ReadAheadRows::ReadSource() {
  RowBatch* batch = nullptr;
  try {
    // 64 bits: the last step may go past the largest int.
    for (std::int64_t y = wanted_.first; y < height_; y += wanted_.step) {
      if (queue_->Cancelled()) {
        return;
      }
      const PictureRow row = source_.Row(static_cast<int>(y));
      if (!batch) {
        batch = queue_->AcquireEmpty();
        if (!batch) {
          return;
        }
        batch->ys.clear();
      }
      CopyRow(row, static_cast<int>(y), *batch);
      if (batch->ys.size() == rowsPerBatch_) {
        queue_->Publish();
        batch = nullptr;
      }
    }
    if (batch) {
      queue_->Publish();
      batch = nullptr;
    }
    source_.Finish();
    queue_->Close(nullptr);
  } catch (...) {
    if (batch) {
      queue_->Publish();
    }
    queue_->Close(std::current_exception());
  }
}

// Without a thread the source is read as the rows are asked for; a row passed
// over is still read, as the worker reads every wanted row.
PictureRow ReadAheadRows::RowInTurn(int y) {
  if (y >= wanted_.first && y == nextInTurn_ - wanted_.step) {
    return source_.Row(y);  // the row read last, asked again
  }
  const bool selected = y >= nextInTurn_ && y < height_ && (y - wanted_.first) % wanted_.step == 0;
  if (!selected) {
    throw std::logic_error("ReadAheadRows: row " + std::to_string(y) + " was not selected");
  }
  for (; nextInTurn_ < y; nextInTurn_ += wanted_.step) {
    source_.Row(static_cast<int>(nextInTurn_));
  }
  nextInTurn_ += wanted_.step;
  return source_.Row(y);
}

// The wanted rows nobody asked for are read, as the worker reads them, so that
// a damaged file fails in the same words.
void ReadAheadRows::FinishInTurn() {
  for (; nextInTurn_ < height_; nextInTurn_ += wanted_.step) {
    source_.Row(static_cast<int>(nextInTurn_));
  }
  source_.Finish();
}

void ReadAheadRows::CopyRow(const PictureRow& row, int y, RowBatch& batch) const {
  if (!batch.pixels) {
    try {
      batch.pixels = Picture::CreateLike(*row.picture, width_, static_cast<int>(rowsPerBatch_));
    } catch (const PictureTooLarge&) {
      // The user knows the picture, not our batches of its rows.
      throw PictureTooLarge(width_, height_);
    }
    batch.ys.reserve(rowsPerBatch_);
  }
  CopyPictureRow(row, *batch.pixels, static_cast<int>(batch.ys.size()));
  batch.ys.push_back(y);
}

}  // namespace mosaiku
