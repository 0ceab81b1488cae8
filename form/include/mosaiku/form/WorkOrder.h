#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageToCopy.h"

namespace mosaiku::form {

// Where a picture is loaded from: a file, the bytes of a picture pasted from
// the clipboard (decoded by their content, and kept while the picture is shown
// so a new transparency choice decodes them again), or a picture the desktop
// drew itself (a pasted bitmap), shown as it is.
struct PictureSource {
  std::filesystem::path path;
  std::shared_ptr<const std::string> pastedBytes;
  std::shared_ptr<const Picture> pastedBitmap;

  bool Pasted() const { return pastedBytes != nullptr || pastedBitmap != nullptr; }
};

// The long pieces of work of the form. Each is data, so that a front end may
// carry it out on a thread of its own or hand it to another process (the web
// page's worker); CarryOut does every one of them alike.
struct LoadOrder {
  PictureSource source;
  TransparencyPolicy transparency;
  int displayDepth = 32;
};
struct ExportOrder {
  std::shared_ptr<const Picture> picture;
  TableSettings settings;
  std::optional<double> lightTolerance;  // the light page's, or the page of today
  std::filesystem::path path;
};
struct CopyOrder {
  std::shared_ptr<const Picture> picture;
  LightSettings mailPage;  // its markup is always the mail page's
  int cores = 1;
  std::int64_t largestPicture = rules::kLargestClipboardPicture;
  std::uint64_t largestPasted = rules::kLargestPastedCopy;
};
// Not held: made in the background for the facts and the preview.
struct LightPageOrder {
  std::shared_ptr<const Picture> picture;
  LightSettings settings;
  int cores = 1;
  // The colour of every cell is held beside the picture: a page whose cells
  // need more is refused, as a picture too large to decode is.
  std::size_t memoryBudget = DecodeMemoryBudget();
};
using WorkOrder = std::variant<LoadOrder, ExportOrder, CopyOrder, LightPageOrder>;

// The page as the clipboard offers it: the mail page's table (UTF-8) for mail
// and documents, and the page drawn as the preview draws it, as a PNG made by
// the program's own writer, for everything else.
struct ClipboardPage {
  std::string html;
  std::string png;
};

struct CopiedPage {
  ClipboardPage page;
  rules::CopiedPageFacts facts;
  std::optional<rules::CopyOffer> offer;
};

struct WorkOutcome {
  enum class Status { Done, Cancelled, Failed };
  Status status = Status::Cancelled;
  // Failed: the error box's message, in the one wording of every front end.
  std::string failure;
  // Done: a load's picture, an export's page written, a copy, a light page.
  std::variant<std::monostate, std::shared_ptr<const Picture>, PageFacts, CopiedPage,
               std::shared_ptr<const LightPageCells>>
      result;
};

// What a front end reads while an order is carried out, and how it stops it.
// Any thread may read the share and ask for the stop; the watch is for tests
// that pace long work, called on the working thread with the rows done so far
// (decoded, written, or merged).
struct WorkProgress {
  std::function<void(int rows)> rowsDone;

  // The share done, 0 to 1.
  double ShareDone() const noexcept;
  // The whole percent done (for the light page's facts), counted exactly.
  int PercentDone() const noexcept;
  void Cancel() noexcept;
  bool Cancelled() const noexcept { return cancelled_; }

  // The working side: rows of a count done, or a share without a count.
  void RowsOf(int rows, int count) noexcept;
  void Share(double share) noexcept { share_ = share; }
  DecodeWatch& Decode() noexcept { return decode_; }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<double> share_{0};
  std::atomic<int> percent_{0};
  // A load's own watch: its share while a picture decodes, and its stop.
  DecodeWatch decode_;
};

// Carries out one order on the calling thread; never throws: a failure is in
// the outcome with its message.
WorkOutcome CarryOut(const WorkOrder& order, WorkProgress& progress);

}  // namespace mosaiku::form
