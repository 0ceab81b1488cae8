#pragma once

#include <string>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::cli {

// The line that tells, before a large page is written, how many cells it has,
// that browsers take minutes over it, and which cell size they draw in
// seconds; empty when the page is not large.
std::string LargePageNotice(int pictureWidth, int pictureHeight, const TableSettings& settings);
// The same for a page whose facts are known (the light page, once written).
std::string LargePageNotice(int pictureWidth, int pictureHeight, const PageFacts& page);

// The line that tells that even the largest cell size gives more columns than
// --columns asked for; empty when a cell size gives few enough.
std::string ColumnsNotice(int pictureWidth, int columns);

}  // namespace mosaiku::cli
