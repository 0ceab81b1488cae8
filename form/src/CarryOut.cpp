// Every order of the form carried out alike, on the calling thread.
#include <algorithm>
#include <exception>
#include <new>
#include <span>
#include <vector>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/form/WorkOrder.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PagePng.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/PageWriting.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form {
namespace {

// Thrown from a progress hook, or between the steps, to leave the work.
struct WorkStopped {};

// Leaves the work by exception: CarryOut catches WorkStopped and returns a default WorkOutcome,
// whose status is Cancelled. Whatever calls this must therefore tolerate unwinding at that point.
void StopIfCancelled(const WorkProgress& progress) {
  if (progress.Cancelled()) {
    throw WorkStopped{};
  }
}

template <typename Result>
WorkOutcome Done(Result result) {
  WorkOutcome outcome;
  outcome.status = WorkOutcome::Status::Done;
  outcome.result = std::move(result);
  return outcome;
}

WorkOutcome Failed(std::string message) {
  WorkOutcome outcome;
  outcome.status = WorkOutcome::Status::Failed;
  outcome.failure = std::move(message);
  return outcome;
}

WorkOutcome CarryOutOrder(const LoadOrder& order, WorkProgress& progress) {
  const PictureSource& source = order.source;
  // Tested before the bytes and the path: the bitmap is shared with the outcome, not decoded, so
  // displayDepth and transparency have no effect on it and no rows are reported.
  if (source.pastedBitmap) {
    return Done(source.pastedBitmap);
  }
  DecodeWatch& watch = progress.Decode();
  // The hook is copied into the watch here, so rowsDone must be set before CarryOut is called; a
  // later change would not reach the decode.
  watch.rowsDecoded = progress.rowsDone;
  if (source.pastedBytes) {
    const std::string& bytes = *source.pastedBytes;
    return Done(std::make_shared<const Picture>(LoadPictureBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        order.displayDepth, watch, order.transparency)));
  }
  return Done(std::make_shared<const Picture>(
      LoadPictureFile(source.path, order.displayDepth, watch, order.transparency)));
}

WorkOutcome CarryOutOrder(const ExportOrder& order, WorkProgress& progress) {
  // The hook needs the object that is still being constructed, so it captures this pointer by
  // reference. It is null until the assignment below, and the hook may run only after that, during
  // Write.
  rules::PageWriting* running = nullptr;
  rules::PageWriting writing(*order.picture, order.settings, order.lightTolerance, order.path,
                             [&](int rowsWritten) {
                               progress.Share(running->ShareWritten());
                               if (progress.rowsDone) {
                                 progress.rowsDone(rowsWritten);
                               }
                               // Asks the writing to stop instead of throwing through it; Write
                               // then returns false, and that becomes WorkStopped below.
                               if (progress.Cancelled()) {
                                 running->Stop();
                               }
                             });
  running = &writing;
  StopIfCancelled(progress);
  // A cancelled export leaves the previous page as it was.
  if (!writing.Write()) {
    throw WorkStopped{};
  }
  return Done(writing.Written());
}

// The page drawn as the preview draws it, row of cells by row, as a PNG of the
// program's own writer.
std::string PngOf(const rules::PageToCopy& made, const WorkProgress& progress) {
  // The sink holds on to this string while the writer works, so the PNG is complete only after
  // Finish.
  std::string png;
  StringSink sink(png);
  PagePngWriter writer(made.geometry, made.view, sink);
  std::vector<TColor> row(static_cast<std::size_t>(made.cells.Columns()));
  for (int y = 0; y < made.cells.Rows(); ++y) {
    for (int x = 0; x < made.cells.Columns(); ++x) {
      row[static_cast<std::size_t>(x)] = made.cells.Colour(x, y);
    }
    writer.AddCellRow(row);
    StopIfCancelled(progress);
  }
  writer.Finish();
  return png;
}

WorkOutcome CarryOutOrder(const CopyOrder& order, WorkProgress& progress) {
  // Covers the merging alone: drawing the PNG afterwards checks for a stop after each row of cells
  // but no longer moves the share.
  const RowProgress merged = [&](int rowsMerged, int rowCount) {
    progress.RowsOf(rowsMerged, rowCount);
    if (progress.rowsDone) {
      progress.rowsDone(rowsMerged);
    }
    StopIfCancelled(progress);
  };
  rules::PageToCopy made =
      rules::MakePageToCopy(*order.picture, order.mailPage, order.cores, merged,
                            order.largestPicture, DecodeMemoryBudget(), order.largestPasted);
  StopIfCancelled(progress);
  CopiedPage copied;
  copied.page.png = PngOf(made, progress);
  copied.page.html = std::move(made.html);
  copied.facts = made.facts;
  copied.offer = made.offer;
  return Done(std::move(copied));
}

WorkOutcome CarryOutOrder(const LightPageOrder& order, WorkProgress& progress) {
  const Picture& picture = *order.picture;
  const std::uint64_t cells =
      FactsOfPage(picture.Width(), picture.Height(), order.settings.table).cells;
  // Refused before anything is allocated. With a 4-byte TColor, 12,000,000 cells need 48,000,000
  // bytes; a budget of exactly that size still passes.
  if (cells * sizeof(TColor) > order.memoryBudget) {
    return Failed(rules::LightPageMemoryText(cells));
  }
  const RowProgress bandMerged = [&](int rowsMerged, int rowCount) {
    StopIfCancelled(progress);
    progress.RowsOf(rowsMerged, rowCount);
    if (progress.rowsDone) {
      progress.rowsDone(rowsMerged);
    }
  };
  try {
    return Done(std::shared_ptr<const LightPageCells>(
        std::make_shared<const LightPageCells>(picture, order.settings, bandMerged, order.cores)));
  } catch (const std::bad_alloc&) {
    return Failed(rules::LightPageMemoryText(cells));
  }
}

}  // namespace

double WorkProgress::ShareDone() const noexcept {
  // A load moves only the decode watch and the other orders only share_, so the larger is the
  // share of the order at hand. Nothing resets either, nor the cancelled flag, so each order needs
  // a fresh WorkProgress.
  return std::max(share_.load(), decode_.ShareDone());
}

int WorkProgress::PercentDone() const noexcept {
  return percent_;
}

void WorkProgress::Cancel() noexcept {
  // Both are needed: the hooks and StopIfCancelled read this flag, while a decode in progress
  // watches its own.
  cancelled_ = true;
  decode_.Cancel();
}

void WorkProgress::RowsOf(int rows, int count) noexcept {
  if (count <= 0) {
    return;
  }
  share_ = static_cast<double>(rows) / count;
  // Multiplied in 64 bits, since 100 times 30,000,000 rows would overflow an int. The division
  // rounds down: 2 of 3 rows give 66, and 100 appears only when rows reach count.
  percent_ = static_cast<int>(std::int64_t{100} * rows / count);
}

WorkOutcome CarryOut(const WorkOrder& order, WorkProgress& progress) {
  try {
    StopIfCancelled(progress);
    // Overload resolution picks the function for the order held, so a new type in WorkOrder needs
    // its own CarryOutOrder to compile. The two kinds of stop are caught ahead of std::exception,
    // so that neither is reported as a failure.
    return std::visit([&](const auto& each) { return CarryOutOrder(each, progress); }, order);
  } catch (const WorkStopped&) {
  } catch (const DecodeCancelled&) {
  } catch (const std::exception& error) {
    return Failed(MessageOf(error));
  } catch (...) {
    return Failed(std::string(rules::kUnexpectedError));
  }
  return WorkOutcome{};  // cancelled
}

}  // namespace mosaiku::form
