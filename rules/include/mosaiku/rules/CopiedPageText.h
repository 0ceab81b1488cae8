#pragma once

#include <cstdint>
#include <string>

#include "mosaiku/core/PageFacts.h"

namespace mosaiku::rules {

// What a copy of the page put on the clipboard.
struct CopiedPageFacts {
  PageFacts page;  // the mail page's <td> elements, bytes and bytes in mail
  // The page drawn at 1:1, and the picture on the clipboard (smaller where
  // the page had more pixels than a clipboard holds).
  std::int64_t pageWidth = 0;
  std::int64_t pageHeight = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::int64_t largestPicture = 0;  // the most pixels a picture on the clipboard has

  bool Scaled() const { return pictureWidth < pageWidth || pictureHeight < pageHeight; }
};

// The status line after a copy, UTF-8: "Page copied: 31,022 cells, 1.1 MB of
// HTML (1.3 MB in mail, up to 2.1 MB pasted into a composer), and its
// picture, 3,856 x 2,416". A page scaled down
// for the clipboard says so: "..., and its picture scaled down to 4,096 x
// 4,096 (a clipboard takes at most 16,777,216 pixels)".
std::string CopiedPageText(const CopiedPageFacts& copied);

}  // namespace mosaiku::rules
