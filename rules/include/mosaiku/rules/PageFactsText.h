#pragma once

#include <string>
#include <string_view>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::rules {

// The tooltip of the convert button and the cell-size track bar: the page the
// settings give for a picture of this size, for example
// "3840 x 2400 photo -> 384 x 240 = 92,160 cells, 3.5 MB". A large page adds
// a line with the cell size browsers draw in seconds.
std::string PageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings);

// What the question after the export adds beneath the page's path: nothing for
// a page that is not large, otherwise a line feed and a line such as "The page
// has 9,216,000 cells (341 MB): browsers take minutes to draw more than about
// 100,000. Cell size 10 gives 92,160."
std::string LargePageLine(int pictureWidth, int pictureHeight, const TableSettings& settings);

// The same for the light page, once it is made: its cells merged into fewer,
// "3840 x 2400 photo -> 384 x 240 = 92,160 cells, merged into 31,022 for the
// light page, 1.1 MB". A large light page adds a line on what makes it smaller.
std::string LightPageFactsToolTip(int pictureWidth, int pictureHeight,
                                  const TableSettings& settings, const PageFacts& lightPage);
// While the light page is being made, with the share of its bands merged:
// "... = 92,160 cells, light page: merging cells... 42%".
std::string LightPageMergingText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                                 int percentMerged);
// When the light page cannot be made: "... = 92,160 cells, light page: <why>".
std::string LightPageFailedText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                                std::string_view message);
// What the question after the export of a light page adds: as LargePageLine,
// for the light page that was written.
std::string LightLargePageLine(const PageFacts& lightPage);

// What the status line adds after a copy of the page, in the question's
// words: nothing for a page that is not large, otherwise a line feed and "The
// page has ... cells (...): browsers take ... 100,000. <advice>", the advice a
// cell size or, for a light page, a larger tolerance.
std::string CopiedLargePageLine(int pictureWidth, int pictureHeight, const PageFacts& copied,
                                bool lightPage);

// The convert button's tooltip's last line: where the page preview opens.
std::string PagePreviewHint();

}  // namespace mosaiku::rules
