/*
 * Words what a page of the picture costs: its grid, cells and bytes, with a warning and advice
 * once PageFacts calls it large. Plain pages are counted here with FactsOfPage; a light page's
 * facts come from the caller, since they depend on how its cells merged. The public functions join
 * the same few fragments, so a change to a shared one shows in tooltips and questions alike.
 * Nothing here keeps state.
 */
#include "PageFactsText.h"

#include <optional>

#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::ui {
namespace {

QString Number(std::uint64_t number) {
  return QString::fromStdString(GroupedDigits(number));
}

QString CellsOfPageAt(int pictureWidth, int pictureHeight, int cellSize) {
  // Only the cell size is given; the other table settings stay at their defaults.
  return Number(FactsOfPage(pictureWidth, pictureHeight, {.CellSize = cellSize}).cells);
}

// "Cell size 10 gives 92,160.", or for the largest photos "Even cell size 50 gives 1,716,100."
QString CellSizeAdvice(int pictureWidth, int pictureHeight) {
  // Empty when no cell size brings the page within reach of browsers; the largest one is then
  // shown with "Even", so the advice still has a count. A photo 65,500 pixels square at 50 gives
  // 1,310 x 1,310 = 1,716,100 cells.
  const std::optional<int> cellSize = CellSizeForBrowsers(pictureWidth, pictureHeight);
  const QString start =
      cellSize ? QStringLiteral("Cell size %1") : QStringLiteral("Even cell size %1");
  const int shown = cellSize.value_or(kLargestCellSize);
  return start.arg(shown) +
         QStringLiteral(" gives %1.").arg(CellsOfPageAt(pictureWidth, pictureHeight, shown));
}

// Ends without "cells" or a full stop, as the tooltip and the question go on differently after it.
QString BrowserLimit() {
  return QStringLiteral("browsers take minutes to draw more than about %1")
      .arg(Number(kLargePageCells));
}

// "3840 x 2400 photo -> 384 x 240 = 92,160 cells"
QString PhotoAndCells(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  return QStringLiteral("%1 x %2 photo -> %3 x %4 = %5 %6")
      .arg(pictureWidth)
      .arg(pictureHeight)
      .arg(page.columns)
      .arg(page.rows)
      .arg(Number(page.cells), page.cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"));
}

QString Size(const PageFacts& page) {
  return QString::fromStdString(ReadableSize(page.bytes));
}

QString LightPageAdvice() {
  return QStringLiteral("A larger tolerance or cell size gives fewer.");
}

// The tooltip's line under a large page: "A large page: browsers take ... cells. <advice>"
QString LargePageTip(const QString& advice) {
  return QStringLiteral("\nA large page: ") + BrowserLimit() + QStringLiteral(" cells. ") + advice;
}

// The question's line under a large page: "The page has 9,216,000 cells (341 MB): browsers
// take ... <advice>", where `whichPage` is "page" or "light page".
QString LargePageQuestionLine(const QString& whichPage, const PageFacts& page,
                              const QString& advice) {
  // Opens with a line break, so that it can be appended to a question as it is; for a page that is
  // not large, the public functions return an empty text instead.
  return QStringLiteral("\nThe %1 has %2 cells (%3): ")
             .arg(whichPage, Number(page.cells), Size(page)) +
         BrowserLimit() + QStringLiteral(". ") + advice;
}

}  // namespace

QString PageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  QString tip =
      PhotoAndCells(pictureWidth, pictureHeight, settings) + QStringLiteral(", ") + Size(page);
  if (page.IsLarge()) {
    tip += LargePageTip(CellSizeAdvice(pictureWidth, pictureHeight));
  }
  return tip;
}

QString LargePageLine(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  if (!page.IsLarge()) {
    return {};
  }
  return LargePageQuestionLine(QStringLiteral("page"), page,
                               CellSizeAdvice(pictureWidth, pictureHeight));
}

QString LightPageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings,
                              const PageFacts& lightPage) {
  QString tip = PhotoAndCells(pictureWidth, pictureHeight, settings) +
                QStringLiteral(", merged into %1 for the light page, %2")
                    .arg(Number(lightPage.cells), Size(lightPage));
  // Judged by the merged count, not by the photo's grid: a large grid that merges into few enough
  // cells gets no warning.
  if (lightPage.IsLarge()) {
    tip += LargePageTip(LightPageAdvice());
  }
  return tip;
}

QString LightPageMergingText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                             int percentMerged) {
  // Only %1 is replaced; the last percent sign stays, so 40 shows as "40%".
  return PhotoAndCells(pictureWidth, pictureHeight, settings) +
         QStringLiteral(", light page: merging cells... %1%").arg(percentMerged);
}

QString LightPageFailedText(int pictureWidth, int pictureHeight, const TableSettings& settings,
                            const QString& message) {
  // The message is appended, not put in with arg, so a "%1" within it stays as written.
  return PhotoAndCells(pictureWidth, pictureHeight, settings) + QStringLiteral(", light page: ") +
         message;
}

QString LightLargePageLine(const PageFacts& lightPage) {
  if (!lightPage.IsLarge()) {
    return {};
  }
  return LargePageQuestionLine(QStringLiteral("light page"), lightPage, LightPageAdvice());
}

QString CopiedLargePageLine(int pictureWidth, int pictureHeight, const PageFacts& copied,
                            bool lightPage) {
  if (!copied.IsLarge()) {
    return {};
  }
  // The text says "page" for both kinds; lightPage only picks the advice, and the picture's size
  // matters only for a page that is not light.
  return LargePageQuestionLine(
      QStringLiteral("page"), copied,
      lightPage ? LightPageAdvice() : CellSizeAdvice(pictureWidth, pictureHeight));
}

QString PagePreviewHint() {
  return QStringLiteral("Double-click the picture (or right-click it) for the page preview.");
}

}  // namespace mosaiku::ui
