#pragma once

#include <cstddef>
#include <cstdint>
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

// One copy of the window's page, from one merging of the cells: the mail
// page's table for documents and mail, and the cells and view that draw the
// page as the preview does, at 1:1 or scaled down to `largestPicture` pixels.
struct PageToCopy {
  std::string html;  // the table alone, UTF-8
  LightPageCells cells;
  PageGeometry geometry;
  PageView view;
  CopiedPageFacts facts;  // the picture's size is the view's
};

// `mailPage` is the page to copy: its markup is always the mail page's. The
// merging reports each band to `merged`, which may throw to leave. Throws
// Error when the copy would need more than `memoryBudget` bytes.
PageToCopy MakePageToCopy(const Picture& picture, LightSettings mailPage, int cores,
                          const RowProgress& merged, std::int64_t largestPicture,
                          std::size_t memoryBudget);

// The status line after a copy, one line: the copy's words, then the large
// page's as the export's question gives them.
std::string CopiedPageStatusLine(int pictureWidth, int pictureHeight, const CopiedPageFacts& copied,
                                 bool lightPage);

}  // namespace mosaiku::rules
