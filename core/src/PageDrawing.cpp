/*
 * Lays out a table page by arithmetic and draws it as pixels. GeometryOf fixes the sizes of cells,
 * table and page, and FitView derives a scale and offsets that show the whole page in an output
 * area. DrawPage then takes each output pixel back to a page coordinate through the view, and an
 * Axis per direction turns that coordinate into a cell or into white. PagePixel asks the same axes
 * about a single page coordinate, with no view between.
 */
#include "mosaiku/core/PageDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

constexpr std::uint32_t kWhiteArgb = kWhitePixel;

// Opaque, with red above green above blue: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
std::uint32_t ArgbOf(TColor colour) {
  return 0xFF000000u | (std::uint32_t{RedOf(colour)} << 16) |
         (std::uint32_t{GreenOf(colour)} << 8) | std::uint32_t{BlueOf(colour)};
}

// One axis of the table: `count` cells of `extent` pixels, `spacing` before
// the first and between them, after the body's margin.
struct Axis {
  int count;
  int extent;
  int spacing;

  // The cell under page coordinate `at`, or -1 for a gap, a margin or beyond.
  int CellAt(std::int64_t at) const {
    // Taking off the leading gap makes every pitch start with its cell and end with a gap. With
    // extent 10 and spacing 2, offsets 0 to 9 are cell 0, 10 and 11 are gap, and 12 starts cell 1.
    const std::int64_t inTable = at - PageGeometry::kBodyMargin - spacing;
    // Must come before the division, which rounds toward zero: an offset of -1 would otherwise
    // count as cell 0.
    if (inTable < 0) {
      return -1;
    }
    const std::int64_t pitch = std::int64_t{extent} + spacing;
    const std::int64_t cell = inTable / pitch;
    if (cell >= count || inTable % pitch >= extent) {
      return -1;
    }
    return static_cast<int>(cell);
  }
};

Axis ColumnsOf(const PageGeometry& geometry) {
  return {geometry.columns, geometry.cellWidth, geometry.spacing};
}

Axis RowsOf(const PageGeometry& geometry) {
  return {geometry.rows, geometry.cellHeight, geometry.spacing};
}

// Which cell every output column of a view shows: the distinct cell columns in
// view, left to right, and for each output column its index among them (-1 on
// white). Computed once per view, so a row costs one lookup per pixel.
struct ColumnMap {
  std::vector<int> cellColumns;
  std::vector<int> slotOfPixel;

  ColumnMap(const Axis& columns, const PageView& view) : slotOfPixel(view.width, -1) {
    for (int i = 0; i < view.width; ++i) {
      const int column = columns.CellAt(view.PageX(i));
      if (column < 0) {
        continue;
      }
      // Neighbouring pixels of one cell share a slot. Comparing with the last entry is enough
      // while page coordinates do not fall from left to right. A column that no pixel lands on
      // gets no slot, so its colour is never fetched.
      if (cellColumns.empty() || cellColumns.back() != column) {
        cellColumns.push_back(column);
      }
      slotOfPixel[i] = static_cast<int>(cellColumns.size()) - 1;
    }
  }
};

void CheckView(const PageView& view, std::size_t pixelCount) {
  // The negated comparison also catches NaN; infinity passes it and needs the second test.
  if (!(view.scale > 0) || !std::isfinite(view.scale) || view.width < 0 || view.height < 0) {
    throw Error("Invalid page view: scale " + std::to_string(view.scale) + ", " +
                std::to_string(view.width) + " x " + std::to_string(view.height));
  }
  // Negative sizes are already refused, so the casts keep their value, and the product is not
  // limited to the range of int.
  if (pixelCount < static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)) {
    throw Error("The page view needs " + std::to_string(view.width) + " x " +
                std::to_string(view.height) + " pixels, the buffer holds " +
                std::to_string(pixelCount));
  }
}

}  // namespace

SampledCells::SampledCells(const Picture& picture, int cellSize)
    : picture_(picture),
      cellSize_(cellSize),
      columns_(CellCount(picture.Width(), cellSize)),
      rows_(CellCount(picture.Height(), cellSize)) {}

TColor SampledCells::Colour(int column, int row) const {
  // The cell takes its middle pixel: with cell size 5, column 3 samples x = 17.
  const int half = cellSize_ / 2;
  return picture_.SampledColour(column * cellSize_ + half, row * cellSize_ + half);
}

PageGeometry GeometryOf(int columns, int rows, const TableSettings& settings) {
  ValidateSettings(settings);
  PageGeometry geometry;
  geometry.columns = columns;
  geometry.rows = rows;
  geometry.cellWidth = settings.CellSize + 2 * settings.Padding;
  // Padding widens a cell but raises its height only once twice the padding exceeds the cell size:
  // size 10 with padding 3 gives 16 x 10, with padding 8 it gives 26 x 16.
  geometry.cellHeight = std::max(settings.CellSize, 2 * settings.Padding);
  geometry.spacing = settings.Spacing;
  geometry.tableWidth = TableWidth(columns, settings);
  geometry.tableHeight = static_cast<std::int64_t>(rows) * geometry.cellHeight +
                         (rows + std::int64_t{1}) * settings.Spacing;
  geometry.pageWidth = geometry.tableWidth + 2 * PageGeometry::kBodyMargin;
  geometry.pageHeight = geometry.tableHeight + 2 * PageGeometry::kBodyMargin;
  return geometry;
}

TColor PagePixel(const PageCells& cells, const PageGeometry& geometry, std::int64_t x,
                 std::int64_t y) {
  const int column = ColumnsOf(geometry).CellAt(x);
  const int row = RowsOf(geometry).CellAt(y);
  if (column < 0 || row < 0) {
    return kPageWhite;
  }
  const TColor colour = cells.Colour(column, row);
  return colour == CLR_INVALID || colour == kTransparentCell ? kPageWhite : colour;
}

std::int64_t PageView::PageCoordinate(std::int64_t output) const {
  // Samples the middle of the output pixel: at scale 0.5, outputs 0 and 1 show coordinates 1 and
  // 3. The floor keeps negative positions negative, where a bare cast would pull -0.25 to 0.
  return static_cast<std::int64_t>(std::floor((static_cast<double>(output) + 0.5) / scale));
}

PageView FitView(const PageGeometry& geometry, int width, int height) {
  PageView view;
  view.width = std::max(width, 0);
  view.height = std::max(height, 0);
  const double pageWidth = static_cast<double>(std::max<std::int64_t>(geometry.pageWidth, 1));
  const double pageHeight = static_cast<double>(std::max<std::int64_t>(geometry.pageHeight, 1));
  // The smaller ratio fits both directions. A 200 x 100 page in a 100 x 100 view gets scale 0.5,
  // left 0 and top -25. Raising sizes to at least 1 keeps the scale above zero for an empty view,
  // as CheckView demands.
  view.scale = std::min(std::max(view.width, 1) / pageWidth, std::max(view.height, 1) / pageHeight);
  // Centred: the view's offsets are where the page's origin lands, negated.
  view.left = std::llround((pageWidth * view.scale - view.width) / 2);
  view.top = std::llround((pageHeight * view.scale - view.height) / 2);
  return view;
}

void DrawPage(const PageCells& cells, const PageGeometry& geometry, const PageView& view,
              std::span<std::uint32_t> pixels, std::uint32_t transparentPixel) {
  CheckView(view, pixels.size());
  const ColumnMap columns(ColumnsOf(geometry), view);
  const Axis rows = RowsOf(geometry);
  const std::size_t width = static_cast<std::size_t>(view.width);
  std::vector<std::uint32_t> rowColours(columns.cellColumns.size());

  // Output rows that show the same cell row (or the same white) are equal:
  // only the first of them is drawn, the rest copied.
  int previousRow = 0;
  for (int j = 0; j < view.height; ++j) {
    std::uint32_t* line = pixels.data() + static_cast<std::size_t>(j) * width;
    const int row = rows.CellAt(view.PageY(j));
    // The first line has nothing above it to copy, and previousRow starts as a real row number, so
    // j is tested too.
    if (j > 0 && row == previousRow) {
      std::memcpy(line, line - width, width * sizeof(std::uint32_t));
      continue;
    }
    previousRow = row;
    if (row < 0) {
      std::fill_n(line, width, kWhiteArgb);
      continue;
    }
    // Each visible cell is asked for its colour once per drawn row, however many pixels it covers.
    // The caller's transparent pixel replaces cells only; gaps and margins stay white.
    for (std::size_t k = 0; k < rowColours.size(); ++k) {
      const TColor colour = cells.Colour(columns.cellColumns[k], row);
      rowColours[k] = colour == kTransparentCell ? transparentPixel : ArgbOf(colour);
    }
    for (std::size_t i = 0; i < width; ++i) {
      const int slot = columns.slotOfPixel[i];
      line[i] = slot < 0 ? kWhiteArgb : rowColours[slot];
    }
  }
}

}  // namespace mosaiku
