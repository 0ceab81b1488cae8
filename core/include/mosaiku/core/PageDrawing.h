#pragma once

#include <cstdint>
#include <span>

#include "mosaiku/core/Color.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku {

// The colour of every cell of a page, by column and row.
class PageCells {
 public:
  virtual ~PageCells() = default;
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // 0 <= column < Columns(), 0 <= row < Rows(). CLR_INVALID is drawn white,
  // as the page writes it, and so is kTransparentCell: the page's background
  // shows through a cell without a colour.
  virtual TColor Colour(int column, int row) const = 0;
};

// The colour the page shows where no cell is, and for a cell whose centre
// falls outside the picture (CLR_INVALID).
inline constexpr TColor kPageWhite = MakeColor(255, 255, 255);

// The cells of the page of today: the picture sampled at every cell's centre.
class SampledCells final : public PageCells {
 public:
  SampledCells(const Picture& picture, int cellSize);
  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  TColor Colour(int column, int row) const override;

 private:
  const Picture& picture_;
  int cellSize_;
  int columns_;
  int rows_;
};

// Where Chromium and Firefox put the page's table (it has no doctype: quirks
// mode): the body's 8-pixel margin, `Spacing` pixels before the first cell and
// between cells, each cell CellSize + 2 Padding wide and max(CellSize,
// 2 Padding) high, white everywhere else. Page pixels.
struct PageGeometry {
  static constexpr int kBodyMargin = 8;

  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int spacing = 0;
  std::int64_t tableWidth = 0;  // the table line's width attribute
  std::int64_t tableHeight = 0;
  std::int64_t pageWidth = 0;  // the table and the body's margins on both sides
  std::int64_t pageHeight = 0;
};

PageGeometry GeometryOf(int columns, int rows, const TableSettings& settings);

// The colour of page pixel (x, y): its cell's colour on a cell (padding
// included), white between the cells, on the margins and beyond the page.
TColor PagePixel(const PageCells& cells, const PageGeometry& geometry, std::int64_t x,
                 std::int64_t y);

// A rectangle of the page drawn at a scale: output pixel (i, j) shows page
// pixel (floor((left + i + 0.5) / scale), floor((top + j + 0.5) / scale)), so
// `scale` is output pixels per page pixel (1 at 1:1, 2 on a screen scaled by
// two, below 1 to fit a page into a window) and left, top are in output pixels.
struct PageView {
  double scale = 1.0;
  std::int64_t left = 0;
  std::int64_t top = 0;
  int width = 0;
  int height = 0;

  // The page pixel that output column `i` (row `j`) shows; the probe reads it.
  std::int64_t PageX(std::int64_t i) const { return PageCoordinate(left + i); }
  std::int64_t PageY(std::int64_t j) const { return PageCoordinate(top + j); }

 private:
  std::int64_t PageCoordinate(std::int64_t output) const;
};

// The whole page in a view of width x height output pixels, proportions kept:
// one scale on both axes, the larger that keeps every page pixel in view, and
// the page centred (the view's rest is the page's white background).
PageView FitView(const PageGeometry& geometry, int width, int height);

// Draws the view into `pixels`, view.width x view.height, row by row, each
// pixel 0xFFRRGGBB (QImage's RGB32). Only the cells in view are asked for,
// rows top to bottom, so a view drawn in bands from the top down asks for rows
// in an order that never goes back. A cell without a colour (kTransparentCell)
// is drawn `transparentPixel`: by default the white a browser shows behind it;
// a window that lays something under the drawing passes 0, transparent black
// in premultiplied ARGB. Throws Error for a scale that is not a positive
// number or a buffer smaller than the view.
inline constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;
void DrawPage(const PageCells& cells, const PageGeometry& geometry, const PageView& view,
              std::span<std::uint32_t> pixels, std::uint32_t transparentPixel = kWhitePixel);

}  // namespace mosaiku
