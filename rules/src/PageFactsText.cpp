/*
 * Words the facts about a page for tooltips, for the question before an export and for the line
 * after a copy. A plain page's facts are computed from the picture's size and the settings, while
 * a light page's are passed in, since its cells are known only after merging. IsLarge alone
 * decides whether a warning is added, and the warnings share one text for the browsers' limit but
 * differ in their advice. Each warning starts with its own line break, so it can be appended
 * directly.
 */
#include "mosaiku/rules/PageFactsText.h"

#include <optional>

#include "mosaiku/core/NumberText.h"

namespace mosaiku::rules {
namespace {

std::string CellsOfPageAt(int pictureWidth, int pictureHeight, int cellSize) {
  // The other settings keep their defaults, as just the cell count is read from the result.
  return GroupedDigits(FactsOfPage(pictureWidth, pictureHeight, {.CellSize = cellSize}).cells);
}

// "Cell size 10 gives 92,160.", or for the largest photos "Even cell size 50 gives 1,716,100."
std::string CellSizeAdvice(int pictureWidth, int pictureHeight) {
  // Where no cell size can be recommended, the largest is shown with the count it still gives, and
  // the wording changes to "Even cell size".
  const std::optional<int> cellSize = CellSizeForBrowsers(pictureWidth, pictureHeight);
  const int shown = cellSize.value_or(kLargestCellSize);
  return (cellSize ? "Cell size " : "Even cell size ") + std::to_string(shown) + " gives " +
         CellsOfPageAt(pictureWidth, pictureHeight, shown) + ".";
}

// Stops before the noun and the full stop: the tooltip's line adds "cells", while the question's
// line has already named them.
std::string BrowserLimit() {
  return "browsers take minutes to draw more than about " + GroupedDigits(kLargePageCells);
}

// "3840 x 2400 photo -> 384 x 240 = 92,160 cells"
std::string PhotoAndCells(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  // The facts supply the columns and rows, so the text shows the same rounding of the photo's size
  // to cells as the page itself.
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  return std::to_string(pictureWidth) + " x " + std::to_string(pictureHeight) + " photo -> " +
         std::to_string(page.columns) + " x " + std::to_string(page.rows) + " = " +
         GroupedDigits(page.cells) + (page.cells == 1 ? " cell" : " cells");
}

// Gives no number, unlike CellSizeAdvice: how far cells merge depends on the picture's colours,
// which its size cannot tell.
std::string LightPageAdvice() {
  return "A larger tolerance or cell size gives fewer.";
}

// The tooltip's line under a large page: "A large page: browsers take ... cells. <advice>"
std::string LargePageTip(const std::string& advice) {
  return "\nA large page: " + BrowserLimit() + " cells. " + advice;
}

// The question's line under a large page: "The page has 9,216,000 cells (341 MB): browsers
// take ... <advice>", where `whichPage` is "page" or "light page".
std::string LargePageQuestionLine(const std::string& whichPage, const PageFacts& page,
                                  const std::string& advice) {
  return "\nThe " + whichPage + " has " + GroupedDigits(page.cells) + " cells (" +
         ReadableSize(page.bytes) + "): " + BrowserLimit() + ". " + advice;
}

}  // namespace

std::string PageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  std::string tip =
      PhotoAndCells(pictureWidth, pictureHeight, settings) + ", " + ReadableSize(page.bytes);
  if (page.IsLarge()) {
    tip += LargePageTip(CellSizeAdvice(pictureWidth, pictureHeight));
  }
  return tip;
}

std::string LargePageLine(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  if (!page.IsLarge()) {
    return {};
  }
  return LargePageQuestionLine("page", page, CellSizeAdvice(pictureWidth, pictureHeight));
}

std::string LightPageFactsToolTip(int pictureWidth, int pictureHeight,
                                  const TableSettings& settings, const PageFacts& lightPage) {
  // Two counts appear: the first is the page before merging, computed here, the second the merged
  // page passed in. The byte size and the large page warning go by the merged one.
  std::string tip = PhotoAndCells(pictureWidth, pictureHeight, settings) + ", merged into " +
                    GroupedDigits(lightPage.cells) + " for the light page, " +
                    ReadableSize(lightPage.bytes);
  if (lightPage.IsLarge()) {
    tip += LargePageTip(LightPageAdvice());
  }
  return tip;
}

std::string LightPageMergingText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                                 int percentMerged) {
  // The percentage is printed as it comes, so the caller has to keep it within 0 to 100.
  return PhotoAndCells(pictureWidth, pictureHeight, settings) + ", light page: merging cells... " +
         std::to_string(percentMerged) + "%";
}

std::string LightPageFailedText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                                std::string_view message) {
  return PhotoAndCells(pictureWidth, pictureHeight, settings) +
         ", light page: " + std::string(message);
}

// Empty for a page that is not large, so the result can be appended to the question without a
// test.
std::string LightLargePageLine(const PageFacts& lightPage) {
  if (!lightPage.IsLarge()) {
    return {};
  }
  return LargePageQuestionLine("light page", lightPage, LightPageAdvice());
}

std::string CopiedLargePageLine(int pictureWidth, int pictureHeight, const PageFacts& copied,
                                bool lightPage) {
  if (!copied.IsLarge()) {
    return {};
  }
  // A copy is called "page" even when it is a light one; `lightPage` chooses just the advice,
  // because the cell size advice counts unmerged cells and would not fit a merged page.
  return LargePageQuestionLine(
      "page", copied, lightPage ? LightPageAdvice() : CellSizeAdvice(pictureWidth, pictureHeight));
}

std::string PagePreviewHint() {
  return "Double-click the picture (or right-click it) for the page preview.";
}

}  // namespace mosaiku::rules
