#pragma once

#include <QByteArray>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "Platform.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageToCopy.h"

namespace mosaiku::ui {

using rules::kLargestClipboardPicture;

// One copy of the window's page, made on a second thread while the window's
// event loop goes on, as an export is: the mail page's table for documents and
// mail, and the page drawn as the preview draws it, as a PNG, both from one
// merging of the cells. A copy that takes longer than `progressDelay` shows a
// progress dialog with Cancel. The picture must stay as it is until Run returns.
class PageCopy {
 public:
  struct Options {
    std::chrono::milliseconds progressDelay{500};
    // Called on the copy's thread after every band of rows merged.
    std::function<void(int rowsMerged)> rowsMerged;
    std::int64_t largestPicture = kLargestClipboardPicture;
    std::uint64_t largestPasted = rules::kLargestPastedCopy;
  };

  enum class Outcome { Copied, Cancelled };

  // `mailPage` is the page to copy: its markup is always the mail page's.
  PageCopy(const Picture& picture, LightSettings mailPage, int cores, Options options);

  // Makes the page; returns once the thread is done. Throws the copy's error.
  Outcome Run(QWidget* dialogOwner);
  // What goes on the clipboard, once made; taken once.
  ClipboardPage TakePage() { return std::move(page_); }
  // What was made, for the status line.
  const rules::CopiedPageFacts& Facts() const { return facts_; }
  // Where the copy is more than a composer takes: the cell size to offer.
  const std::optional<rules::CopyOffer>& Offer() const { return offer_; }
  // Asks a running copy to stop soon; safe from any thread.
  void Cancel() noexcept { cancelled_ = true; }

 private:
  void Make();
  void MakePng(const rules::PageToCopy& made);

  const Picture& picture_;
  const LightSettings mailPage_;
  const int cores_;
  const Options options_;
  std::atomic<bool> cancelled_{false};
  std::atomic<int> rowsMerged_{0};
  std::atomic<int> rowCount_{0};
  ClipboardPage page_;
  rules::CopiedPageFacts facts_;
  std::optional<rules::CopyOffer> offer_;
};

}  // namespace mosaiku::ui
