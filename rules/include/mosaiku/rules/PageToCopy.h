#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/CopiedPageText.h"

namespace mosaiku::rules {

// The most pixels the page's picture on the clipboard has: 4096 x 4096, 64 MB
// once a program pastes it (every pixel four bytes). A larger page is scaled
// down to it, as a paste of hundreds of megabytes would stall the program
// that takes it, or fail.
inline constexpr std::int64_t kLargestClipboardPicture = std::int64_t{4096} * 4096;

// A copy larger than this once pasted is more than a mail composer takes:
// Thunderbird 153 ran to 11.4 GB and a full core for minutes on a table of
// 58 MB, and mail services refuse messages of 10 to 25 MB.
inline constexpr std::uint64_t kLargestPastedCopy = 10'000'000;

// What a message may carry before Gmail clips it (at about 102 kB).
inline constexpr std::uint64_t kMailMessageBytes = 100'000;

// What the copy offers in place of one that no composer takes: the smallest
// larger cell size whose copy fits a message once pasted, or where none does,
// the smallest whose copy a composer takes.
struct CopyOffer {
  int cellSize = 0;
  PageFacts page;            // the copy at that cell size
  bool fitsMessage = false;  // at most kMailMessageBytes pasted
};

// The pasted size of a copy (PageFacts.h): the mail page's bytes in mail,
// with a composer's rewriting kept.
std::uint64_t PastedBytes(const PageFacts& copied);

// The caption and text of the question before a copy no composer takes.
inline constexpr std::string_view kLargeCopyQuestionCaption = "Mosaiku V1.0";
std::string LargeCopyQuestionText(const PageFacts& copied, const CopyOffer& offer);

// One copy of the window's page, from one merging of the cells: the mail
// page's table for documents and mail, and the cells and view that draw the
// page as the preview does, at 1:1 or scaled down to `largestPicture` pixels.
struct PageToCopy {
  std::string html;  // the table alone, UTF-8
  LightPageCells cells;
  PageGeometry geometry;
  PageView view;
  CopiedPageFacts facts;  // the picture's size is the view's
  // Where the copy is more than `largestPasted` bytes pasted: the cell size to offer instead.
  std::optional<CopyOffer> offer;
};

// `mailPage` is the page to copy: its markup is always the mail page's. The
// merging reports each band to `merged`, which may throw to leave. Throws
// Error when the copy would need more than `memoryBudget` bytes. A copy of
// more than `largestPasted` bytes pasted looks for the offer (each cell size
// tried is merged and counted, its progress shown as the whole).
PageToCopy MakePageToCopy(const Picture& picture, LightSettings mailPage, int cores,
                          const RowProgress& merged, std::int64_t largestPicture,
                          std::size_t memoryBudget,
                          std::uint64_t largestPasted = kLargestPastedCopy);

// The status line after a copy, one line: the copy's words, then the large
// page's as the export's question gives them.
std::string CopiedPageStatusLine(int pictureWidth, int pictureHeight, const CopiedPageFacts& copied,
                                 bool lightPage);

}  // namespace mosaiku::rules
