/*
 * Checks the mail markup of the light page by reading it back, then the part of a page that a
 * document takes in, and the count of quoted-printable bytes. The main test writes a page into a
 * string, joins its lines without their line ends, walks the rows with ReadCell and paints the
 * cells into a grid. The grid, the number of cells and the size in bytes must match LightPageCells
 * and the count that WriteLightPage returned. ReadCell is strict about attribute names and their
 * order, so a change to the markup has to be made there too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "QuotedPrintableSize.h"
#include "TestPictures.h"
#include "mosaiku/core/LightPage.h"

namespace mosaiku {
namespace {

using testing_support::SkyAndGrass;

constexpr std::string_view kLineEnd = "\r\n";

// One cell as the mail page must write it: its spans (only where above 1),
// its size as attributes (no height where its padding alone fills it) and its
// colour as "#RRGGBB", and its end tag.
struct MailCell {
  int columns = 1;
  int rows = 1;
  int width = 0;
  int height = 0;
  // Stays CLR_INVALID until a bgcolor is read. ReadCell refuses a cell without one, and the grid
  // below relies on that to tell filled places from free ones.
  TColor colour = CLR_INVALID;
};

// Reads "<td colspan=2 rowspan=3 width=14 height=15 bgcolor="#1A2B3C"></td>"
// from `at`, moving past it; nothing for anything else.
std::optional<MailCell> ReadCell(const std::string& text, std::size_t& at) {
  // In a cell left open the search runs on to a later cell's end tag. The words then hold
  // something like "width=5><td", whose value "5><td" fails the check for digits.
  const std::size_t end = text.find("></td>", at);
  if (text.compare(at, 4, "<td ") != 0 || end == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream words(text.substr(at + 4, end - at - 4));
  at = end + 6;
  MailCell cell;
  std::vector<std::string> names;
  std::string word;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    names.push_back(name);
    if (name == "bgcolor") {
      // For "#1A2B3C" in its quotes the value has 9 characters: quote, hash, six digits at 2 to 7,
      // quote at 8. The first character from 2 on that is no upper-case hex digit must therefore
      // be the one at 8.
      if (value.size() != 9 || value.front() != '"' || value[1] != '#' || value.back() != '"' ||
          value.find_first_not_of("0123456789ABCDEF", 2) != 8) {
        return std::nullopt;
      }
      const unsigned long rgb = std::stoul(value.substr(2, 6), nullptr, 16);
      cell.colour = MakeColor(static_cast<std::uint8_t>(rgb >> 16),
                              static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
      continue;
    }
    // Digits alone, because std::stoi would also take a sign or stop early, reading "14px" as 14.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    (name == "colspan"   ? cell.columns
     : name == "rowspan" ? cell.rows
     : name == "width"   ? cell.width
                         : cell.height) = std::stoi(value);
  }
  // The names must be exactly these, in this order. That refuses a repeated attribute, spans or
  // heights written though not needed (colspan=1, height=0), and unknown names, which the
  // assignment above would have stored as a height.
  std::vector<std::string> wanted;
  if (cell.columns > 1) {
    wanted.push_back("colspan");
  }
  if (cell.rows > 1) {
    wanted.push_back("rowspan");
  }
  wanted.push_back("width");
  if (cell.height > 0) {
    wanted.push_back("height");
  }
  wanted.push_back("bgcolor");
  if (names != wanted) {
    return std::nullopt;
  }
  return cell;
}

struct MailCase {
  const char* name;
  int width;
  int height;
  TableSettings table;
  double tolerance;
};

class MailPageTest : public testing::TestWithParam<MailCase> {};

// The page is read back as a browser places its cells (left to right,
// skipping places that rowspans from above take), and must draw exactly the
// light page's cells.
TEST_P(MailPageTest, DrawsTheLightPagesCellsInAttributesAlone) {
  const MailCase& c = GetParam();
  const Picture picture = SkyAndGrass(c.width, c.height);
  const LightSettings settings{
      .table = c.table, .Tolerance = c.tolerance, .Markup = PageMarkup::Mail};
  std::ostringstream written;
  OstreamSink sink(written);
  const LightPageCount count = WriteLightPage(picture, settings, sink);
  const std::string page = written.str();
  const LightPageCells light(picture, {.table = c.table, .Tolerance = c.tolerance});
  const int cellSize = c.table.CellSize;
  const int padding = c.table.Padding;

  // Mail's lines: CR LF after every one, none longer than 998 bytes.
  std::string joined;
  std::size_t longest = 0;
  for (std::size_t start = 0; start < page.size();) {
    const std::size_t end = page.find(kLineEnd, start);
    ASSERT_NE(end, std::string::npos) << "the page ends without CR LF";
    const std::string line = page.substr(start, end - start);
    ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF";
    longest = std::max(longest, line.size());
    // Nothing is put in place of the line end, so a line may break between tags but not instead of
    // the space inside one: "<td" and "width=5" on two lines would join to "<tdwidth=5" and be
    // refused.
    joined += line;
    start = end + kLineEnd.size();
  }
  EXPECT_LE(longest, 998u);
  EXPECT_EQ(page.find("<style"), std::string::npos);
  EXPECT_EQ(page.find("class"), std::string::npos);

  const std::string start = "<html><header><title>Quenby</title></header><body><table width=" +
                            std::to_string(TableWidth(light.Columns(), c.table)) +
                            " cellpadding=" + std::to_string(padding) +
                            " cellspacing=" + std::to_string(c.table.Spacing) +
                            " border=\"0\" style=\"font-size:0;line-height:0\">";
  // Every column's width given by a column of its own, padding included.
  std::string columns;
  // At cell size 5 and padding 2 a column is 5 + 2 * 2 = 9 wide.
  for (int column = 0; column < light.Columns(); ++column) {
    columns += "<col width=" + std::to_string(cellSize + 2 * padding) + ">";
  }
  const std::string end = "</table></body></html>";
  ASSERT_TRUE(joined.starts_with(start)) << joined.substr(0, start.size());
  ASSERT_TRUE(joined.ends_with(end));

  // CLR_INVALID marks a place no cell has taken yet. A place still free at the end shows up when
  // the colours are compared.
  std::vector<std::vector<TColor>> drawn(light.Rows(),
                                         std::vector<TColor>(light.Columns(), CLR_INVALID));
  const std::string rowStart = "<tr height=" + std::to_string(cellSize) + ">";
  std::uint64_t cells = 0;
  bool merged = false;
  ASSERT_EQ(joined.compare(start.size(), columns.size(), columns), 0)
      << joined.substr(start.size(), 80);
  std::size_t at = start.size() + columns.size();
  for (int row = 0; row < light.Rows(); ++row) {
    ASSERT_EQ(joined.compare(at, rowStart.size(), rowStart), 0) << joined.substr(at, 40);
    at += rowStart.size();
    int column = 0;
    while (joined.compare(at, 5, "</tr>") != 0) {
      const std::optional<MailCell> cell = ReadCell(joined, at);
      ASSERT_TRUE(cell) << "not a closed cell sized by attributes: " << joined.substr(at, 80);
      // Also steps past the cell just painted, which is why nothing else moves the column on.
      // After a 2 x 2 cell at the left of row 0, the first cell of row 1 finds columns 0 and 1
      // taken and lands at column 2.
      while (column < light.Columns() && drawn[row][column] != CLR_INVALID) {
        ++column;
      }
      // Both bounds must hold before painting, which writes into the grid unchecked. With no free
      // place left in the row, the column equals light.Columns() and this fails as well.
      ASSERT_LE(column + cell->columns, light.Columns());
      ASSERT_LE(row + cell->rows, light.Rows());
      // The content's size, as a doctype's standards mode takes it (quirks mode alike).
      EXPECT_EQ(cell->width, cell->columns * cellSize + (cell->columns - 1) * 2 * padding);
      // Merged columns take in the padding between them, rows do not. At cell size 2 and padding
      // 1, three columns give 3 * 2 + 2 * 2 = 10; two rows give 2 * 2 - 2 = 2, and one row gives
      // 0, for which ReadCell wants no height at all.
      EXPECT_EQ(cell->height, std::max(0, cell->rows * cellSize - 2 * padding));
      for (int r = row; r < row + cell->rows; ++r) {
        for (int k = column; k < column + cell->columns; ++k) {
          drawn[r][k] = cell->colour;
        }
      }
      merged = merged || cell->columns > 1 || cell->rows > 1;
      ++cells;
    }
    at += 5;
  }
  EXPECT_EQ(at + end.size(), joined.size()) << "more than the rows of cells";

  for (int row = 0; row < light.Rows(); ++row) {
    for (int column = 0; column < light.Columns(); ++column) {
      ASSERT_EQ(drawn[row][column], light.Colour(column, row)) << column << ", " << row;
    }
  }
  EXPECT_EQ(cells, count.cells);
  EXPECT_EQ(cells, light.Count().cells);
  EXPECT_EQ(page.size(), count.bytes);
  // Cells may span only without spacing and where the padding above and below fits in one cell's
  // height. Size 5 with padding 2 merges (4 <= 5), size 2 with padding 1 just does (2 <= 2), size
  // 2 with padding 2 does not (4 > 2).
  EXPECT_EQ(merged, c.table.Spacing == 0 && 2 * padding <= cellSize);

  // The window takes the page and its drawing from one merging.
  std::ostringstream alongside;
  OstreamSink alongsideSink(alongside);
  const LightPageCells withPage(picture, settings, alongsideSink);
  EXPECT_EQ(alongside.str(), page);
  EXPECT_EQ(withPage.Count().quotedPrintableBytes, count.quotedPrintableBytes);
  for (int row = 0; row < light.Rows(); ++row) {
    for (int column = 0; column < light.Columns(); ++column) {
      ASSERT_EQ(withPage.Colour(column, row), light.Colour(column, row)) << column << ", " << row;
    }
  }
}

// What a document takes in of the mail page and of today's page: the table,
// the head and end around it gone.
TEST(PageBodyTest, IsTheTableBetweenTheHeadAndTheEnd) {
  const Picture picture = SkyAndGrass(23, 17);
  const TableSettings table{3, 1, 1};
  std::ostringstream today;
  WriteHtmlTable(picture, table, today);
  std::ostringstream mail;
  OstreamSink sink(mail);
  WriteLightPage(picture, {.table = table, .Markup = PageMarkup::Mail}, sink);
  for (const std::string& page : {mail.str(), today.str()}) {
    const std::string body(PageBody(page));
    EXPECT_TRUE(body.starts_with("<table")) << body;
    EXPECT_EQ(
        "<html><header><title>Quenby</title></header><body>\r\n" + body + "</body></html>\r\n",
        page);
  }
  EXPECT_TRUE(PageBody(mail.str()).ends_with("</table>"));
  // Text without the head and end comes back as it is.
  EXPECT_EQ(PageBody("<table></table>"), "<table></table>");
}

INSTANTIATE_TEST_SUITE_P(Pages, MailPageTest,
                         testing::Values(
                             // Rows of 700 cells, far more than one line of mail holds.
                             MailCase{"wide_cell1", 700, 37, {1, 0, 0}, 0},
                             MailCase{"cell5_padding2", 83, 61, {5, 0, 2}, 0},
                             MailCase{"cell2_padding1_tolerance2_3", 83, 61, {2, 0, 1}, 2.3},
                             MailCase{"cell3_spacing2", 83, 61, {3, 2, 1}, 5},
                             MailCase{"cell2_padding_wider_than_half", 83, 61, {2, 0, 2}, 5}),
                         [](const testing::TestParamInfo<MailCase>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // and each must be unique within the suite.
                           return std::string(info.param.name);
                         });

struct QuotedPrintableCase {
  const char* name;
  std::string text;
  std::uint64_t bytes;
};

class QuotedPrintableSizeTest : public testing::TestWithParam<QuotedPrintableCase> {};

// Sizes as Python's email.quoprimime.body_encode(text, 76, "\r\n") makes them.
TEST_P(QuotedPrintableSizeTest, CountsTheEncodedBytes) {
  const QuotedPrintableCase& c = GetParam();
  std::ostringstream passed;
  OstreamSink out(passed);
  QuotedPrintableSize whole(out);
  whole.Write(c.text);
  EXPECT_EQ(whole.Bytes(), c.bytes);
  EXPECT_EQ(passed.str(), c.text);

  // Bytes handed over one at a time must count the same, so the position in the line and a CR
  // waiting for its LF have to carry over from one Write to the next.
  DiscardingSink nothing;
  QuotedPrintableSize byteByByte(nothing);
  for (const char byte : c.text) {
    byteByByte.Write({&byte, 1});
  }
  EXPECT_EQ(byteByByte.Bytes(), c.bytes);
}

// An encoded line holds at most 76 characters, the "=" of a soft break included. 77 letters become
// 75 + "=" + CR LF = 78, then 2 + CR LF = 4, in all 82. An escape is never split: after 73 letters
// "=3D" no longer fits before the break, so 73 + 3 bytes of break + 3 + 10 = 89. 100 escapes fill
// four lines of 25: 300 + 3 breaks of 3 + CR LF = 311.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedPrintableSizeTest,
    testing::Values(
        QuotedPrintableCase{"empty", "", 0},
        QuotedPrintableCase{"lines_of_76_stay_whole", std::string(76, 'x') + "\r\n", 78},
        QuotedPrintableCase{"line_of_77_breaks_once", std::string(77, 'x') + "\r\n", 82},
        QuotedPrintableCase{"equals_signs_take_three", "a=b\r\n\r\n", 9},
        QuotedPrintableCase{"no_line_end_at_the_end", "<td width=5>", 14},
        QuotedPrintableCase{"lone_line_feeds_end_lines_too", "ab\ncd\n", 8},
        QuotedPrintableCase{"bytes_outside_ascii", "\xc3\xa9\t~\r\n", 10},
        // An escape where the soft break would fall: the piece ends before it.
        QuotedPrintableCase{"escape_at_the_75th", std::string(73, 'x') + "=" + std::string(10, 'y'),
                            89},
        QuotedPrintableCase{"escape_at_the_76th", std::string(74, 'x') + "=" + std::string(10, 'y'),
                            90},
        QuotedPrintableCase{"long_line_of_escapes", std::string(100, '=') + "\r\n", 311}),
    [](const testing::TestParamInfo<QuotedPrintableCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace mosaiku
