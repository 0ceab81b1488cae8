/*
 * Sizes a PNG preview of a page, refuses one that is too large, and feeds the writer one colour
 * per cell. WritePreview pulls the sampled picture rows itself, top to bottom, and finishes both
 * ends. CellRowTee instead samples rows as another reader pulls them through it, keeping only the
 * latest row of cells.
 */
#include "mosaiku/cli/PagePreview.h"

#include <algorithm>

#include "mosaiku/core/Error.h"

namespace mosaiku::cli {

namespace {

struct Size {
  std::int64_t width;
  std::int64_t height;
};

// Rounded up, so that the page's last row is drawn.
Size PreviewSize(const PageGeometry& geometry, std::optional<int> width) {
  if (!width) {
    return {geometry.pageWidth, geometry.pageHeight};
  }
  // A page of 1000 x 1501 at width 100 gives (150100 + 999) / 1000 = 151 rows, where plain
  // division would give 150.
  return {*width, (geometry.pageHeight * *width + geometry.pageWidth - 1) / geometry.pageWidth};
}

}  // namespace

PageView PreviewView(const PageGeometry& geometry, std::optional<int> width) {
  const Size size = PreviewSize(geometry, width);
  return {
      .scale = width ? static_cast<double>(*width) / static_cast<double>(geometry.pageWidth) : 1.0,
      .left = 0,
      .top = 0,
      .width = static_cast<int>(std::min(size.width, kLargestPngSide)),
      .height = static_cast<int>(std::min(size.height, kLargestPngSide))};
}

void CheckPreviewFits(const PageGeometry& geometry, std::optional<int> width,
                      std::size_t memoryBudget) {
  constexpr std::uint64_t kRgbBytes = 3;
  const Size size = PreviewSize(geometry, width);
  const bool overTheFormat = size.width > kLargestPngSide || size.height > kLargestPngSide;
  // The product is formed only once both sides are within the format's limit, and the budget is
  // divided so that the product need not be multiplied by three.
  if (overTheFormat ||
      static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) >
          memoryBudget / kRgbBytes) {
    throw PictureTooLarge(size.width, size.height, "preview");
  }
}

void SampleCellRow(const PictureRow& row, int cellSize, std::span<TColor> colours) {
  // With cell size 5 the columns sample x = 2, 7, 12 and so on.
  const int half = cellSize / 2;
  for (std::size_t column = 0; column < colours.size(); ++column) {
    colours[column] = row.picture->SampledColour(static_cast<int>(column) * cellSize + half, row.y);
  }
}

CellRowTee::CellRowTee(RowSource& rows, int cellSize)
    : rows_(rows), cellSize_(cellSize), colours_(CellCount(rows.Width(), cellSize)) {}

PictureRow CellRowTee::Row(int y) {
  const PictureRow row = rows_.Row(y);
  SampleCellRow(row, cellSize_, colours_);
  sampledRow_ = y / cellSize_;
  return row;
}

std::span<const TColor> CellRowTee::CellsOfRow(int row) {
  // A row of cells that Row() has not just sampled comes out as CLR_INVALID. The span returned
  // views colours_, so the next call that samples or fills overwrites it.
  if (row != sampledRow_) {
    std::fill(colours_.begin(), colours_.end(), CLR_INVALID);
    sampledRow_ = row;
  }
  return colours_;
}

void WritePreview(RowSource& rows, int cellSize, PagePngWriter& png, const RowProgress& progress) {
  std::vector<TColor> colours(CellCount(rows.Width(), cellSize), CLR_INVALID);
  const int rowCount = CellCount(rows.Height(), cellSize);
  for (int row = 0; row < rowCount; ++row) {
    const int y = row * cellSize + cellSize / 2;
    // The last centre can fall below the picture: height 11 at cell size 10 has two rows of cells,
    // the second centred on y = 15.
    if (y < rows.Height()) {
      SampleCellRow(rows.Row(y), cellSize, colours);
    } else {
      std::fill(colours.begin(), colours.end(), CLR_INVALID);
    }
    png.AddCellRow(colours);
    if (progress) {
      progress(row + 1, rowCount);
    }
  }
  rows.Finish();
  png.Finish();
}

}  // namespace mosaiku::cli
