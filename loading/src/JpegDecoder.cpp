#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "JpegDecompressor.h"
#include "JpegLowerRows.h"
#include "MemoryRule.h"
#include "mosaiku/core/ThreadsAvailable.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

// Rows are decoded this many at a time, so that a watch hears of them and a
// cancel is seen within a fraction of a millisecond's work.
constexpr int kRowsAtOnce = 16;
// The lower decoder passes over the upper part in pieces of this many rows,
// so that it notices within a few milliseconds that it should stop.
constexpr int kRowsPassedAtOnce = 256;

// Decodes rows [first, end) of `picture` a run at a time, calling
// `afterRun(rows)` after each run; afterRun stops the decode by throwing.
template <typename AfterRun>
void DecodeRowsInto(JpegDecompressor& decompressor, Picture& picture, int first, int end,
                    AfterRun&& afterRun) {
  std::uint8_t* rows[kRowsAtOnce];
  for (int y = first; y < end;) {
    const int count = std::min(kRowsAtOnce, end - y);
    for (int row = 0; row < count; ++row) {
      rows[row] = picture.Row(y + row);
    }
    decompressor.ReadRows(std::span<std::uint8_t* const>(rows, static_cast<std::size_t>(count)));
    y += count;
    afterRun(count);
  }
}

// The rows from `first` to the end of `picture`, decoded into it by a second
// decompressor on a thread of its own while the caller decodes the rows above
// (the converter's split of a tall picture, with the whole picture as the
// place the rows go). It reads the file to its end, as a whole decode does.
class LowerPartDecode {
 public:
  LowerPartDecode(std::span<const std::uint8_t> bytes, int displayDepth, std::size_t memoryBudget,
                  Picture& picture, int first, DecodeWatch* watch)
      : decompressor_(bytes, displayDepth, memoryBudget),
        picture_(picture),
        first_(first),
        watch_(watch),
        worker_([this] { Decode(); }) {}

  // A decode whose upper part failed stops its lower part too.
  ~LowerPartDecode() {
    stopping_ = true;
    if (worker_.joinable()) {
      worker_.join();
    }
  }
  LowerPartDecode(const LowerPartDecode&) = delete;
  LowerPartDecode& operator=(const LowerPartDecode&) = delete;

  // Waits for the lower part; throws its error.
  void Finish() {
    worker_.join();
    if (error_) {
      std::rethrow_exception(error_);
    }
  }

 private:
  void StopIfAsked() const {
    if (stopping_ || (watch_ != nullptr && watch_->Cancelled())) {
      throw DecodeCancelled{};
    }
  }

  void Decode() noexcept {
    try {
      while (decompressor_.RowsDone() < first_) {
        StopIfAsked();
        decompressor_.SkipRows(std::min(first_ - decompressor_.RowsDone(), kRowsPassedAtOnce));
      }
      DecodeRowsInto(decompressor_, picture_, first_, picture_.Height(), [this](int rows) {
        if (watch_ != nullptr) {
          watch_->AddRows(rows);
        }
        StopIfAsked();
      });
      decompressor_.Finish();
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  JpegDecompressor decompressor_;
  Picture& picture_;
  const int first_;
  DecodeWatch* const watch_;
  std::atomic<bool> stopping_{false};
  std::exception_ptr error_;
  std::thread worker_;  // last: starts once everything above exists
};

// Where a second decoder should take over, or nothing where one decoder
// should do it all: a short picture, or one whose rows depend on those before
// them (several scans, dithering) so that passing over them is not exact.
std::optional<int> LowerPartStart(const JpegDecompressor& decompressor, SecondCore secondCore) {
  if (!kThreadsAvailable || secondCore != SecondCore::Used ||
      decompressor.Height() < kLeastRowsToSplit || !decompressor.RowsStandAlone()) {
    return std::nullopt;
  }
  return static_cast<int>(UpperPartShare(1, decompressor.RowsPerBlockRow()) *
                          decompressor.Height());
}

}  // namespace

DecodedPicture DecodeJpegAsStored(std::span<const std::uint8_t> bytes, int displayDepth,
                                  std::size_t memoryBudget, DecodeWatch* watch,
                                  SecondCore secondCore) {
  JpegDecompressor decompressor(bytes, displayDepth, memoryBudget, watch);
  return RefusedWhenMemoryRunsOut(decompressor.Width(), decompressor.Height(), [&]() {
    Picture picture = decompressor.NewPicture(decompressor.Height());
    if (watch != nullptr) {
      watch->Start(picture.Height());
    }
    const auto reportRows = [watch](int rows) {
      if (watch != nullptr) {
        watch->AddRows(rows);
      }
    };

    std::optional<LowerPartDecode> lowerPart;
    int upperEnd = picture.Height();
    if (const std::optional<int> start = LowerPartStart(decompressor, secondCore)) {
      try {
        lowerPart.emplace(bytes, displayDepth, memoryBudget, picture, *start, watch);
        upperEnd = *start;
      } catch (const std::exception&) {
        // Only a way to be faster: without memory for it, one decoder does it all.
      }
    }
    DecodeRowsInto(decompressor, picture, 0, upperEnd, reportRows);
    if (lowerPart) {
      lowerPart->Finish();  // the lower part has read the file to its end
    } else {
      decompressor.Finish();
    }
    return DecodedPicture{std::move(picture), decompressor.Colour()};
  });
}

Picture DecodeJpeg(std::span<const std::uint8_t> bytes, int displayDepth,
                   std::size_t memoryBudget) {
  return DecodeJpegAsStored(bytes, displayDepth, memoryBudget).picture;
}

}  // namespace mosaiku
