/*
 * Checks the HTML table page byte for byte, along with its announced size, its progress reports
 * and its refusal of bad settings. Pages are written into a string and compared with a literal
 * page, or with a second page that a plain formatter builds from the same picture and settings.
 * Hand-counted rows, columns and white cells back this up, so a mistake shared by the writer and
 * the formatter would still show. The pictures mostly hold distinct colours, so a cell sampled at
 * the wrong pixel changes the page.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"

namespace mosaiku {
namespace {

using testing_support::DistinctColor;
using testing_support::DistinctRgbPicture;

std::string PageOf(const Picture& picture, const TableSettings& settings) {
  std::ostringstream page;
  WriteHtmlTable(picture, settings, page);
  return page.str();
}

// The page built the slow and obvious way, one formatted line at a time.
std::string ReferencePage(const Picture& picture, const TableSettings& s) {
  auto line = [](const std::string& text) { return text + "\r\n"; };
  std::string page = line("<html><header><title>Quenby</title></header><body>");
  int columns = 0;
  // A cell that is only partly inside the picture still counts: width 10 at cell size 4 has cells
  // starting at 0, 4 and 8, so three columns.
  for (int left = 0; left < picture.Width(); left += s.CellSize) {
    ++columns;
  }
  // Each cell is drawn C + 2P wide; spacing lies between the cells and at both edges.
  const int tableWidth = columns * (s.CellSize + 2 * s.Padding) + (columns + 1) * s.Spacing;
  page += line("<table width=" + std::to_string(tableWidth) +
               " cellpadding=" + std::to_string(s.Padding) +
               " cellspacing=" + std::to_string(s.Spacing) + " border=\"0\" >");
  // A cell takes its colour from the pixel at its centre, rounded towards the lower right: offset
  // 2 at cell size 4, offset 3 at size 7, offset 0 at size 1.
  const int half = s.CellSize / 2;
  for (int top = 0; top < picture.Height(); top += s.CellSize) {
    page += line("<tr height=" + std::to_string(s.CellSize) + ">");
    for (int left = 0; left < picture.Width(); left += s.CellSize) {
      // The centre of a last, partial cell may lie outside the picture; the low 24 bits of such a
      // sample are expected to print as FFFFFF.
      const TColor c = picture.Pixel(left + half, top + half);
      // Six hexadecimal digits and the terminating null.
      char hex[7];
      // Red is the low byte of a TColor but comes first in HTML, so 0x563412 is written as 123456.
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      page += line("<td width=" + std::to_string(s.CellSize) + " bgcolor=#" + hex + ">  </td>");
    }
    page += line("</tr>");
  }
  return page + line("</body></html>");
}

std::vector<std::string> CellColors(const std::string& page) {
  std::vector<std::string> colors;
  for (auto at = page.find("bgcolor=#"); at != std::string::npos;
       at = page.find("bgcolor=#", at + 1)) {
    // The searched text is 9 characters long, and the six digits of the colour follow it directly.
    colors.push_back(page.substr(at + 9, 6));
  }
  return colors;
}

// Counts matches by searching again one character after the last hit, so overlapping matches would
// count too; the texts searched for here cannot overlap themselves.
int CountOf(const std::string& page, const std::string& text) {
  int count = 0;
  for (auto at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) {
    ++count;
  }
  return count;
}

// Width 3 at cell size 2 gives two columns with centres at x = 1 and x = 3. The second lies
// outside the picture and is white. The table is 2 * (2 + 2 * 2) + 3 * 1 = 15 wide.
TEST(HtmlTableTest, WorkedExampleByteForByte) {
  const Picture picture = DistinctRgbPicture(3, 2);
  const TColor sample = DistinctColor(1, 1);
  char hex[7];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", RedOf(sample), GreenOf(sample), BlueOf(sample));

  EXPECT_EQ(PageOf(picture, {.CellSize = 2, .Spacing = 1, .Padding = 2}),
            "<html><header><title>Quenby</title></header><body>\r\n"
            "<table width=15 cellpadding=2 cellspacing=1 border=\"0\" >\r\n"
            "<tr height=2>\r\n"
            "<td width=2 bgcolor=#" +
                std::string(hex) +
                ">  </td>\r\n"
                "<td width=2 bgcolor=#FFFFFF>  </td>\r\n"
                "</tr>\r\n"
                "</body></html>\r\n");
}

// One picture size and cell size with the counts worked out by hand, so that they do not depend on
// CellCount or on the reference page.
struct SizeCase {
  const char* name;
  int width;
  int height;
  int cellSize;
  int rows;
  int columns;
  int whiteCells;  // samples that fall outside the picture

  friend std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.name; }
};

class TableSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(TableSizeTest, CoversThePictureAndSamplesCellCentres) {
  const SizeCase& c = GetParam();
  const Picture picture = DistinctRgbPicture(c.width, c.height);
  const TableSettings settings{.CellSize = c.cellSize, .Spacing = 3, .Padding = 7};
  const std::string page = PageOf(picture, settings);

  EXPECT_EQ(page, ReferencePage(picture, settings));
  EXPECT_EQ(PageSize(c.width, c.height, settings), page.size());
  EXPECT_EQ(CountOf(page, "<tr height="), c.rows);
  EXPECT_EQ(CountOf(page, "<td "), c.rows * c.columns);
  // Distinct pictures never hold pure white, so every FFFFFF is an outside sample.
  EXPECT_EQ(CountOf(page, "#FFFFFF"), c.whiteCells);
}

// The cases sit on both sides of the edge where a centre leaves the picture. Height 10 at cell
// size 4 samples rows 2, 6 and 10, and row 10 is outside, so both its cells are white; height 11
// still holds it. Cell 50 on 101 by 60 has a whole outside row of three cells and one more at the
// end of the first row, four in all.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TableSizeTest,
    testing::Values(SizeCase{"CellOneEveryPixel", 5, 3, 1, 3, 5, 0},
                    SizeCase{"MultiplesOfTheCell", 12, 8, 4, 2, 3, 0},
                    SizeCase{"Height10Cell4LastRowOutside", 8, 10, 4, 3, 2, 2},
                    SizeCase{"Height11Cell4LastRowInside", 8, 11, 4, 3, 2, 0},
                    SizeCase{"Width10Cell4LastColumnOutside", 10, 8, 4, 2, 3, 2},
                    SizeCase{"SmallerThanOneCellCentreOutside", 3, 2, 10, 1, 1, 1},
                    SizeCase{"SmallerThanOneCellCentreInside", 9, 9, 10, 1, 1, 0},
                    SizeCase{"SmallerThanOneCellCentreOnTheEdge", 5, 5, 10, 1, 1, 1},
                    SizeCase{"NarrowerThanHalfACell", 3, 20, 10, 2, 1, 2},
                    SizeCase{"LastColumnCentreOnTheEdge", 25, 9, 10, 1, 3, 1},
                    SizeCase{"OddSizesCell7", 39, 41, 7, 6, 6, 0},
                    SizeCase{"Cell50", 101, 60, 50, 2, 3, 4},
                    SizeCase{"SinglePixelCell1", 1, 1, 1, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTableTest, PalettePicturesWriteTheirPaletteColours) {
  const std::vector<TColor> palette = {MakeColor(0x12, 0x34, 0x56), MakeColor(0xAB, 0xCD, 0xEF)};
  Picture picture = Picture::CreateIndexed(2, 1, palette);
  // The indices are stored in reverse order, so a page that wrote the palette in its own order
  // would fail.
  picture.Row(0)[0] = 1;
  picture.Row(0)[1] = 0;

  const std::string page = PageOf(picture, {});
  EXPECT_EQ(CellColors(page), (std::vector<std::string>{"ABCDEF", "123456"}));
}

TEST(HtmlTableTest, SettingsAppearInTheirAttributes) {
  const std::string page =
      PageOf(DistinctRgbPicture(30, 30), {.CellSize = 13, .Spacing = 10, .Padding = 0});
  // Three columns of 13 pixels, four gaps of 10.
  EXPECT_NE(page.find("\r\n<table width=79 cellpadding=0 cellspacing=10 border=\"0\" >\r\n"),
            std::string::npos);
  EXPECT_EQ(CountOf(page, "<tr height=13>\r\n"), 3);
  EXPECT_EQ(CountOf(page, "<td width=13 bgcolor=#"), 9);
  // The expected page never closes its table; the last row is followed directly by the end of the
  // body.
  EXPECT_EQ(page.find("</table>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</tr>\r\n</body></html>\r\n"));
}

TEST(HtmlTableTest, PagesLargerThanTheBufferStreamWhole) {
  // About 4.4 MB of cells: several buffer flushes, each cell line intact.
  const Picture picture = DistinctRgbPicture(400, 300);
  // Collects the row number of each report: one per table row, the last equal to the row count.
  std::vector<int> progress;
  std::ostringstream page;
  OstreamSink sink(page);
  WriteHtmlTable(picture, {}, sink, [&](int rowsWritten, int rowCount) {
    EXPECT_EQ(rowCount, 300);
    progress.push_back(rowsWritten);
  });
  EXPECT_EQ(page.str(), ReferencePage(picture, {}));
  ASSERT_EQ(progress.size(), 300u);
  EXPECT_EQ(progress.back(), 300);
}

// The size is announced before the page is written, so it must be the written size
// exactly, whatever the number of digits in each attribute.
TEST(PageSizeTest, IsTheSizeOfTheWrittenPage) {
  struct Case {
    int width, height;
    TableSettings settings;
  };
  // The cases vary the digits of each attribute: the table width runs from 1 for the single pixel
  // to 3730 for 120 columns with spacing and padding 10.
  for (const Case& c : {Case{1, 1, {}}, Case{61, 37, {.CellSize = 1}},
                        Case{61, 37, {.CellSize = 4, .Spacing = 3, .Padding = 2}},
                        Case{61, 37, {.CellSize = 13, .Spacing = 1, .Padding = 3}},
                        Case{120, 9, {.CellSize = 1, .Spacing = 10, .Padding = 10}},
                        Case{997, 3, {.CellSize = 7, .Spacing = 0, .Padding = 9}},
                        Case{250, 130, {.CellSize = 50, .Spacing = 10, .Padding = 10}},
                        Case{49, 51, {.CellSize = 50, .Spacing = 0, .Padding = 0}}}) {
    const TableSettings& s = c.settings;
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cell " +
                 std::to_string(s.CellSize) + " spacing " + std::to_string(s.Spacing) +
                 " padding " + std::to_string(s.Padding));
    EXPECT_EQ(PageSize(c.width, c.height, s),
              PageOf(DistinctRgbPicture(c.width, c.height), s).size());
  }
  // 37 bytes a pixel at cell size 1, 15 + 7 a row, then the head, the table line and the end.
  EXPECT_EQ(PageSize(5640, 3172, {}), 5640ull * 3172 * 37 + 3172 * (15 + 7) + 52 + 60 + 16);
}

TEST(HtmlTableTest, RejectsImpossibleSettings) {
  const Picture picture = DistinctRgbPicture(3, 3);
  for (const TableSettings settings :
       {TableSettings{.CellSize = 0}, TableSettings{.Spacing = -1}, TableSettings{.Padding = -1}}) {
    std::ostringstream page;
    // The settings must be refused before the first byte goes out, or a caller would be left with
    // the start of a page.
    EXPECT_THROW(WriteHtmlTable(picture, settings, page), Error);
    EXPECT_TRUE(page.str().empty());
  }
}

TEST(CellCountTest, FollowsTheTruncatingRule) {
  // The last cell's index is (10 - 1) / 4 = 2 after truncation, so there are 3 cells.
  EXPECT_EQ(CellCount(10, 4), 3);
  EXPECT_EQ(CellCount(8, 4), 2);
  EXPECT_EQ(CellCount(1, 50), 1);
  EXPECT_EQ(CellCount(0, 1), 0);
  // (0 - 1) / 2 truncates to 0, which is not negative: one row for an empty side.
  EXPECT_EQ(CellCount(0, 2), 1);
}

}  // namespace
}  // namespace mosaiku
