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
  return Number(FactsOfPage(pictureWidth, pictureHeight, {.CellSize = cellSize}).cells);
}

// "Cell size 10 gives 92,160.", or for the largest photos "Even cell size 50 gives 1,716,100."
QString CellSizeAdvice(int pictureWidth, int pictureHeight) {
  const std::optional<int> cellSize = CellSizeForBrowsers(pictureWidth, pictureHeight);
  const QString start =
      cellSize ? QStringLiteral("Cell size %1") : QStringLiteral("Even cell size %1");
  const int shown = cellSize.value_or(kLargestCellSize);
  return start.arg(shown) +
         QStringLiteral(" gives %1.").arg(CellsOfPageAt(pictureWidth, pictureHeight, shown));
}

QString BrowserLimit() {
  return QStringLiteral("browsers take minutes to draw more than about %1")
      .arg(Number(kLargePageCells));
}

}  // namespace

QString PageFactsToolTip(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  QString tip = QStringLiteral("%1 x %2 photo -> %3 x %4 = %5 %6, %7")
                    .arg(pictureWidth)
                    .arg(pictureHeight)
                    .arg(page.columns)
                    .arg(page.rows)
                    .arg(Number(page.cells),
                         page.cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"),
                         QString::fromStdString(ReadableSize(page.bytes)));
  if (page.IsLarge()) {
    tip += QStringLiteral("\nA large page: ") + BrowserLimit() + QStringLiteral(" cells. ") +
           CellSizeAdvice(pictureWidth, pictureHeight);
  }
  return tip;
}

QString LargePageLine(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const PageFacts page = FactsOfPage(pictureWidth, pictureHeight, settings);
  if (!page.IsLarge()) {
    return {};
  }
  return QStringLiteral("\nThe page has %1 cells (%2): ")
             .arg(Number(page.cells), QString::fromStdString(ReadableSize(page.bytes))) +
         BrowserLimit() + QStringLiteral(". ") + CellSizeAdvice(pictureWidth, pictureHeight);
}

QString PagePreviewHint() {
  return QStringLiteral("Double-click the picture (or right-click it) for the page preview.");
}

}  // namespace mosaiku::ui
