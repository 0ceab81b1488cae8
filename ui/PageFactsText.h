#pragma once

#include <QString>

#include "mosaiku/core/HtmlTable.h"

namespace mosaiku::ui {

// The tooltip of the convert button and the cell-size track bar: the page the
// settings give for a picture of this size, for example
// "3840 x 2400 photo -> 384 x 240 = 92,160 cells, 3.5 MB". A large page adds
// a line with the cell size browsers draw in seconds.
QString PageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings);

// What the question after the export adds beneath the page's path: nothing for
// a page that is not large, otherwise a line feed and a line such as "The page
// has 9,216,000 cells (341 MB): browsers take minutes to draw more than about
// 100,000. Cell size 10 gives 92,160."
QString LargePageLine(int pictureWidth, int pictureHeight, const TableSettings& settings);

// The convert button's tooltip's last line: where the page preview opens.
QString PagePreviewHint();

}  // namespace mosaiku::ui
