#include "mosaiku/cli/PageSizeNotice.h"

#include "mosaiku/cli/CommandLine.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::cli {
namespace {

std::string CellsOfPageAt(int pictureWidth, int pictureHeight, int cellSize) {
  return GroupedDigits(FactsOfPage(pictureWidth, pictureHeight, {.CellSize = cellSize}).cells);
}

// "cell size 10 gives 92,160 (or --columns 384)". The --columns form is named
// only where it picks that same cell size: where a smaller one gives as many
// columns, --columns would pick that one, and its page is still large.
std::string Suggestion(int pictureWidth, int pictureHeight, int cellSize) {
  std::string suggestion = "cell size " + std::to_string(cellSize) + " gives " +
                           CellsOfPageAt(pictureWidth, pictureHeight, cellSize);
  const int columns = CellCount(pictureWidth, cellSize);
  if (CellSizeForColumns(pictureWidth, columns) == cellSize) {
    suggestion += " (or --columns " + std::to_string(columns) + ")";
  }
  return suggestion;
}

}  // namespace

std::string LargePageNotice(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  return LargePageNotice(pictureWidth, pictureHeight,
                         FactsOfPage(pictureWidth, pictureHeight, settings));
}

// The suggested cell size is the page of today's: a light page has no more cells than it.
std::string LargePageNotice(int pictureWidth, int pictureHeight, const PageFacts& page) {
  if (!page.IsLarge()) {
    return {};
  }
  const std::string start = std::string(kProgramName) + ": the page has " +
                            GroupedDigits(page.cells) + " cells (" + ReadableSize(page.bytes) +
                            "); browsers take minutes to draw more than about " +
                            GroupedDigits(kLargePageCells);
  if (const std::optional<int> cellSize = CellSizeForBrowsers(pictureWidth, pictureHeight)) {
    return start + ": " + Suggestion(pictureWidth, pictureHeight, *cellSize) + ".\n";
  }
  return start + ", and even cell size " + std::to_string(kLargestCellSize) + " gives " +
         CellsOfPageAt(pictureWidth, pictureHeight, kLargestCellSize) + ".\n";
}

std::string ColumnsNotice(int pictureWidth, int columns) {
  if (CellSizeForColumns(pictureWidth, columns)) {
    return {};
  }
  return std::string(kProgramName) + ": even cell size " + std::to_string(kLargestCellSize) +
         " gives " + GroupedDigits(CellCount(pictureWidth, kLargestCellSize)) +
         " columns, more than the " + GroupedDigits(columns) + " asked for.\n";
}

}  // namespace mosaiku::cli
