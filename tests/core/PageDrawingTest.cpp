/*
 * Checks the drawing of a table page into pixels against a slow, plain painting of the same page.
 * GeometryOf turns cell counts and settings into sizes, PagePixel gives the colour at one page
 * position, and DrawPage fills a buffer for a PageView. The tests build on each other in that
 * order: PagePixel is held against PaintedPage, and DrawPage is then held against PagePixel at
 * several scales. NumberedCells supplies the colours and watches the order of rows, so a test that
 * goes through the same cells twice has to rewind it in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/PageDrawing.h"

namespace mosaiku {
namespace {

using testing_support::DistinctRgbPicture;

// Cells whose colours differ from each other and from white; they check that
// the drawing asks for rows top to bottom and only for cells that exist.
class NumberedCells final : public PageCells {
 public:
  NumberedCells(int columns, int rows) : columns_(columns), rows_(rows) {}
  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  // The same row may be asked for again, an earlier one may not until Rewind is called. Channels
  // keep only the low eight bits, so in wide tables the colours repeat every 256 columns.
  TColor Colour(int column, int row) const override {
    EXPECT_TRUE(column >= 0 && column < columns_ && row >= 0 && row < rows_)
        << "cell " << column << ", " << row;
    EXPECT_GE(row, lastRow_) << "rows asked for out of order";
    lastRow_ = row;
    if (column == 1 && row == 1) {
      return CLR_INVALID;  // a cell whose centre falls outside the picture
    }
    return MakeColor(static_cast<std::uint8_t>(column * 17), static_cast<std::uint8_t>(row * 29),
                     static_cast<std::uint8_t>(column + row));
  }
  void Rewind() { lastRow_ = 0; }

 private:
  int columns_;
  int rows_;
  // Mutable because Colour is const in the interface but has to remember the row.
  mutable int lastRow_ = 0;
};

// The pixel format expected of DrawPage: opaque alpha on top, then red, green and blue. Column 2,
// row 1 of NumberedCells has 34, 29 and 3 and becomes 0xFF221D03.
std::uint32_t Argb(TColor colour) {
  return 0xFF000000u | (RedOf(colour) << 16) | (GreenOf(colour) << 8) | BlueOf(colour);
}

// The page painted the obvious way, as the browser test describes it: white,
// then every cell's rectangle in its colour.
std::vector<std::vector<TColor>> PaintedPage(const PageCells& cells, const TableSettings& s) {
  // Padding widens a cell on both sides but makes it taller only where twice the padding exceeds
  // the cell size: size 1 with padding 3 gives 7 by 6, size 13 with padding 2 gives 17 by 13.
  const int cellWidth = s.CellSize + 2 * s.Padding;
  const int cellHeight = std::max(s.CellSize, 2 * s.Padding);
  // The 16 is the browser's default body margin of 8 on both sides. Spacing also runs before the
  // first and after the last cell, once more than there are cells: five columns of 17 with spacing
  // 3 give 16 + 3 + 5 * 20 = 119.
  const int width = 16 + s.Spacing + cells.Columns() * (cellWidth + s.Spacing);
  const int height = 16 + s.Spacing + cells.Rows() * (cellHeight + s.Spacing);
  std::vector<std::vector<TColor>> page(height, std::vector<TColor>(width, kPageWhite));
  for (int row = 0; row < cells.Rows(); ++row) {
    for (int column = 0; column < cells.Columns(); ++column) {
      const TColor colour = cells.Colour(column, row);
      const int top = 8 + s.Spacing + row * (cellHeight + s.Spacing);
      const int left = 8 + s.Spacing + column * (cellWidth + s.Spacing);
      for (int y = top; y < top + cellHeight; ++y) {
        for (int x = left; x < left + cellWidth; ++x) {
          page[y][x] = colour == CLR_INVALID ? kPageWhite : colour;
        }
      }
    }
  }
  return page;
}

// The last four numbers are written out by hand for each case, so the geometry is not checked
// against its own formula.
struct Layout {
  const char* name;
  int columns;
  int rows;
  TableSettings settings;
  int cellWidth;
  int cellHeight;
  int tableWidth;
  int tableHeight;
};

class PageLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(PageLayout, GeometryIsTheTableTheBrowsersDraw) {
  const Layout& c = GetParam();
  const PageGeometry geometry = GeometryOf(c.columns, c.rows, c.settings);
  EXPECT_EQ(geometry.columns, c.columns);
  EXPECT_EQ(geometry.rows, c.rows);
  EXPECT_EQ(geometry.cellWidth, c.cellWidth);
  EXPECT_EQ(geometry.cellHeight, c.cellHeight);
  EXPECT_EQ(geometry.spacing, c.settings.Spacing);
  EXPECT_EQ(geometry.tableWidth, c.tableWidth);
  EXPECT_EQ(geometry.tableHeight, c.tableHeight);
  EXPECT_EQ(geometry.pageWidth, c.tableWidth + 16);
  EXPECT_EQ(geometry.pageHeight, c.tableHeight + 16);
}

TEST_P(PageLayout, PagePixelIsThePaintedPageAndWhiteBeyond) {
  const Layout& c = GetParam();
  NumberedCells cells(c.columns, c.rows);
  const PageGeometry geometry = GeometryOf(c.columns, c.rows, c.settings);
  const auto painted = PaintedPage(cells, c.settings);
  // PaintedPage has gone through to the last row, so starting again at the top without this would
  // fail the order check.
  cells.Rewind();
  ASSERT_EQ(static_cast<std::int64_t>(painted.size()), geometry.pageHeight);
  for (std::int64_t y = -2; y < geometry.pageHeight + 2; ++y) {
    for (std::int64_t x = -2; x < geometry.pageWidth + 2; ++x) {
      // The loops go two pixels past each edge, where painted has no element; the condition keeps
      // it from being indexed there.
      const bool onPage = x >= 0 && y >= 0 && x < geometry.pageWidth && y < geometry.pageHeight;
      ASSERT_EQ(PagePixel(cells, geometry, x, y), onPage ? painted[y][x] : kPageWhite)
          << "at " << x << ", " << y;
    }
  }
}

TEST_P(PageLayout, DrawnAtScaleOneEveryPixelIsThePagePixel) {
  const Layout& c = GetParam();
  NumberedCells cells(c.columns, c.rows);
  const PageGeometry geometry = GeometryOf(c.columns, c.rows, c.settings);
  // A view reaching past the page on every side.
  const PageView view{.scale = 1.0,
                      .left = -3,
                      .top = -2,
                      .width = static_cast<int>(geometry.pageWidth) + 7,
                      .height = static_cast<int>(geometry.pageHeight) + 5};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
  // The cells are fresh here, so the row order is checked for the whole of DrawPage.
  DrawPage(cells, geometry, view, pixels);
  for (int j = 0; j < view.height; ++j) {
    for (int i = 0; i < view.width; ++i) {
      cells.Rewind();
      // Output pixel i shows page column i - 3 because the view starts at -3. The view's 7 extra
      // columns are thus 3 to the left of the page and 4 to the right.
      ASSERT_EQ(pixels[j * view.width + i], Argb(PagePixel(cells, geometry, i - 3, j - 2)))
          << "at " << i << ", " << j;
    }
  }
}

TEST_P(PageLayout, DrawnAtScaleTwoEveryPagePixelIsATwoByTwoBlock) {
  const Layout& c = GetParam();
  NumberedCells cells(c.columns, c.rows);
  const PageGeometry geometry = GeometryOf(c.columns, c.rows, c.settings);
  const PageView view{.scale = 2.0,
                      .left = 0,
                      .top = 0,
                      .width = 2 * static_cast<int>(geometry.pageWidth),
                      .height = 2 * static_cast<int>(geometry.pageHeight)};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
  DrawPage(cells, geometry, view, pixels);
  for (int j = 0; j < view.height; ++j) {
    for (int i = 0; i < view.width; ++i) {
      cells.Rewind();
      // Output columns 6 and 7 both show page column 3, hence the division by the scale.
      ASSERT_EQ(pixels[j * view.width + i], Argb(PagePixel(cells, geometry, i / 2, j / 2)))
          << "at " << i << ", " << j;
    }
  }
}

// A view drawn band by band, as the converter writes its PNG, is the view drawn whole.
TEST_P(PageLayout, BandsOfAViewAreTheViewDrawnWhole) {
  const Layout& c = GetParam();
  NumberedCells cells(c.columns, c.rows);
  const PageGeometry geometry = GeometryOf(c.columns, c.rows, c.settings);
  // The scale is not a whole number, so a band that rounded from its own start instead of the
  // view's would differ from the whole drawing.
  const PageView whole{.scale = 0.7, .left = 1, .top = 0, .width = 37, .height = 41};
  std::vector<std::uint32_t> expected(37 * 41);
  DrawPage(cells, geometry, whole, expected);
  cells.Rewind();
  std::vector<std::uint32_t> banded(37 * 41);
  // A view's top counts output pixels, not page pixels, so a band just adds its offset whatever
  // the scale. The 41 rows make ten bands of four and one of a single row. The cells are not
  // rewound between bands: a later band may go on in the same row of cells but not ask for an
  // earlier one.
  for (int top = 0; top < whole.height; top += 4) {
    PageView band = whole;
    band.top = top;
    band.height = std::min(4, whole.height - top);
    DrawPage(cells, geometry, band, std::span(banded).subspan(top * 37));
  }
  EXPECT_EQ(banded, expected);
}

// The settings are cell size, spacing and padding, followed by the expected cell and table sizes.
// A table of 7 columns with spacing 1 has 8 gaps, hence 7 * 7 + 8; the single cell of 50 has a gap
// of 10 on each side, hence 70.
INSTANTIATE_TEST_SUITE_P(
    Settings, PageLayout,
    ::testing::Values(
        Layout{"cell1", 3, 2, {1, 0, 0}, 1, 1, 3, 2},
        Layout{"cell13_odd", 5, 4, {13, 3, 2}, 17, 13, 5 * 17 + 6 * 3, 4 * 13 + 5 * 3},
        Layout{"spacing10_padding10", 5, 3, {4, 10, 10}, 24, 20, 5 * 24 + 6 * 10, 3 * 20 + 4 * 10},
        Layout{"padding_wider_than_cell", 7, 4, {1, 1, 3}, 7, 6, 7 * 7 + 8, 4 * 6 + 5},
        Layout{"padding_taller_than_cell", 4, 6, {4, 3, 3}, 10, 6, 4 * 10 + 5 * 3, 6 * 6 + 7 * 3},
        Layout{"one_cell", 1, 1, {50, 10, 0}, 50, 50, 70, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing and the page writer share the table's width.
TEST(PageGeometry, TableWidthIsTheTableLinesWidth) {
  const Picture picture = DistinctRgbPicture(61, 37);
  const TableSettings settings{.CellSize = 7, .Spacing = 3, .Padding = 5};
  std::ostringstream page;
  WriteHtmlTable(picture, settings, page);
  const SampledCells cells(picture, settings.CellSize);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  // At cell size 7 the 61 pixels need 9 columns, so the width is 9 * (7 + 2 * 5) + 10 * 3 = 183.
  // The blank after the number keeps a longer one such as 1830 from matching.
  EXPECT_NE(page.str().find("<table width=" + std::to_string(geometry.tableWidth) + " "),
            std::string::npos);
}

// A photo of 55 x 37 at cell size 13: the last column's and last row's centres
// (58 and 32) fall outside the picture and inside it.
TEST(SampledCells, SampleEveryCellsCentreAndWhiteOutsideThePicture) {
  const Picture picture = DistinctRgbPicture(55, 45);
  const SampledCells cells(picture, 13);
  // Cells at the edge count even when the picture fills them only in part: 55 / 13 and 45 / 13 are
  // rounded up.
  EXPECT_EQ(cells.Columns(), 5);
  EXPECT_EQ(cells.Rows(), 4);
  // The centre of cell n lies at 13 * n + 6, so columns 0, 3 and 4 sample x 6, 45 and 58. Row 3
  // samples y 45, just past the picture's last row, 44.
  EXPECT_EQ(cells.Colour(0, 0), picture.Pixel(6, 6));
  EXPECT_EQ(cells.Colour(3, 2), picture.Pixel(45, 32));
  EXPECT_EQ(cells.Colour(4, 0), CLR_INVALID);  // centre x 58
  EXPECT_EQ(cells.Colour(0, 3), CLR_INVALID);  // centre y 45
  const PageGeometry geometry = GeometryOf(5, 4, {13, 0, 0});
  // With no spacing, cell (4, 0) begins at 8 + 4 * 13 on the page. Its CLR_INVALID must come out
  // as white.
  EXPECT_EQ(PagePixel(cells, geometry, 8 + 4 * 13, 8), kPageWhite);
  EXPECT_EQ(PagePixel(cells, geometry, 8 + 3 * 13, 8 + 2 * 13), picture.Pixel(45, 32));
}

// The fit view of a 6000 x 4000 photo (a portrait one, a view of the page's
// own proportions, a small page enlarged): one scale, the whole page in view,
// the view filled along one side.
TEST(FitView, ShowsTheWholePageUndistorted) {
  struct Case {
    int pictureWidth, pictureHeight, viewWidth, viewHeight;
  };
  // The side that limits the scale changes: the first page, 6016 by 4016 with margins, is held by
  // the view's width (1000 / 6016 is less than 700 / 4016), the portrait one by its height.
  for (const Case c : {Case{6000, 4000, 1000, 700}, Case{4000, 6000, 1000, 700},
                       Case{6000, 4000, 1000, 667}, Case{30, 20, 800, 600}}) {
    SCOPED_TRACE(std::to_string(c.pictureWidth) + " x " + std::to_string(c.pictureHeight));
    const TableSettings settings{.CellSize = 1, .Spacing = 0, .Padding = 0};
    NumberedCells cells(c.pictureWidth, c.pictureHeight);
    const PageGeometry geometry = GeometryOf(c.pictureWidth, c.pictureHeight, settings);
    const PageView view = FitView(geometry, c.viewWidth, c.viewHeight);
    ASSERT_EQ(view.width, c.viewWidth);
    ASSERT_EQ(view.height, c.viewHeight);
    // Nothing of the page lies beyond the view: the output pixels just outside
    // it would show no page pixel...
    EXPECT_LT(view.PageX(-1), 0);
    EXPECT_GE(view.PageX(view.width), geometry.pageWidth);
    EXPECT_LT(view.PageY(-1), 0);
    EXPECT_GE(view.PageY(view.height), geometry.pageHeight);
    // ...and the page fills the view along one side: no larger scale keeps it whole.
    const auto inPage = [](std::int64_t at, std::int64_t length) { return at >= 0 && at < length; };
    // The first and the last output pixel must both show the page, so a page that touches only one
    // edge does not count as filling that side.
    const bool widthFilled = inPage(view.PageX(0), geometry.pageWidth) &&
                             inPage(view.PageX(view.width - 1), geometry.pageWidth);
    const bool heightFilled = inPage(view.PageY(0), geometry.pageHeight) &&
                              inPage(view.PageY(view.height - 1), geometry.pageHeight);
    EXPECT_TRUE(widthFilled || heightFilled);
    // Undistorted: the page drawn keeps its proportions within a pixel.
    int drawnWidth = 0, drawnHeight = 0;
    for (int i = 0; i < view.width; ++i) {
      drawnWidth += view.PageX(i) >= 0 && view.PageX(i) < geometry.pageWidth;
    }
    for (int j = 0; j < view.height; ++j) {
      drawnHeight += view.PageY(j) >= 0 && view.PageY(j) < geometry.pageHeight;
    }
    // Equal proportions would make the two products equal. One pixel too many in width shifts the
    // difference by pageHeight, one in height by pageWidth, hence the bound. At 1000 by 668 for a
    // page of 6016 by 4016 the difference is 2688, well under 10032.
    EXPECT_LE(std::abs(drawnWidth * geometry.pageHeight - drawnHeight * geometry.pageWidth),
              geometry.pageWidth + geometry.pageHeight);
    // What is drawn is the page pixel each output pixel shows.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
    DrawPage(cells, geometry, view, pixels);
    // One rewind is enough, since PageY does not go back as j grows, and the order check stays
    // active over the loop.
    cells.Rewind();
    for (int j = 0; j < view.height; ++j) {
      for (int i = 0; i < view.width; ++i) {
        ASSERT_EQ(pixels[j * view.width + i],
                  Argb(PagePixel(cells, geometry, view.PageX(i), view.PageY(j))))
            << "at " << i << ", " << j;
      }
    }
  }
}

TEST(DrawPage, RefusesABadScaleAndAShortBuffer) {
  const NumberedCells cells(3, 3);
  const PageGeometry geometry = GeometryOf(3, 3, {});
  // The buffer holds exactly 10 by 10 pixels, so the first refusal can come only from the scale.
  // The second view has a valid scale but needs 110 pixels.
  std::vector<std::uint32_t> pixels(10 * 10);
  EXPECT_THROW(DrawPage(cells, geometry, {.scale = 0.0, .width = 10, .height = 10}, pixels), Error);
  EXPECT_THROW(DrawPage(cells, geometry, {.scale = 1.0, .width = 10, .height = 11}, pixels), Error);
}

}  // namespace
}  // namespace mosaiku
