/*
 * Works out a page's columns, rows, cells and bytes, and searches for a cell size that meets a
 * limit. The table page's facts come from the sizes and settings alone, while a light page is
 * written once into a discarding sink to be counted, unless the caller already holds the counts of
 * a written one. Both searches try sizes upward from 1 and return nothing when even the largest
 * fails.
 */
#include "mosaiku/core/PageFacts.h"

namespace mosaiku {
namespace {

// Cells never grow with the cell size, so the first size that passes is the smallest.
template <typename Passes>
std::optional<int> SmallestCellSizeThat(Passes passes) {
  for (int cellSize = 1; cellSize <= kLargestCellSize; ++cellSize) {
    if (passes(cellSize)) {
      return cellSize;
    }
  }
  return std::nullopt;
}

}  // namespace

PageFacts FactsOfPage(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  PageFacts facts;
  facts.bytes = PageSize(pictureWidth, pictureHeight, settings);
  facts.columns = CellCount(pictureWidth, settings.CellSize);
  facts.rows = CellCount(pictureHeight, settings.CellSize);
  // Both factors are widened before multiplying, so the product is formed in 64 bits.
  facts.cells = static_cast<std::uint64_t>(facts.columns) * static_cast<std::uint64_t>(facts.rows);
  return facts;
}

PageFacts FactsOfLightPage(const Picture& picture, const LightSettings& settings) {
  DiscardingSink sink;
  return FactsOfLightPage(picture.Width(), picture.Height(), settings.table,
                          WriteLightPage(picture, settings, sink));
}

PageFacts FactsOfLightPage(int pictureWidth, int pictureHeight, const TableSettings& settings,
                           const LightPageCount& written) {
  return {.columns = CellCount(pictureWidth, settings.CellSize),
          .rows = CellCount(pictureHeight, settings.CellSize),
          .cells = written.cells,
          .bytes = written.bytes,
          .quotedPrintableBytes = written.quotedPrintableBytes};
}

std::optional<int> CellSizeForBrowsers(int pictureWidth, int pictureHeight) {
  return SmallestCellSizeThat([&](int cellSize) {
    // Only the cell size is set, so the other table settings keep their defaults.
    return !FactsOfPage(pictureWidth, pictureHeight, {.CellSize = cellSize}).IsLarge();
  });
}

std::optional<int> CellSizeForColumns(int pictureWidth, int columns) {
  return SmallestCellSizeThat(
      [&](int cellSize) { return CellCount(pictureWidth, cellSize) <= columns; });
}

}  // namespace mosaiku
