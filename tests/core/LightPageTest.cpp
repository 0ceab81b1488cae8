/*
 * Checks the light page, whose neighbouring cells of near colours are merged into spans, by
 * reading the written HTML back into a grid of colours. The grid is compared with the picture
 * sampled at cell centres, and the cell and byte counts with those from the writer, the in-memory
 * LightPageCells and the page facts. Further tests watch how rows are requested from a source,
 * compare runs on several threads with a run on one, and stop a run from inside its progress
 * report. The reader accepts only the writer's own form of a cell, so a change of markup has to be
 * made in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ColourDifference.h"
#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku {
namespace {

using testing_support::SkyAndGrass;

// The defaults are what a missing attribute means: a span of 1, and CLR_INVALID for a colour not
// seen yet, which ParseCell also uses to enforce the order of attributes.
struct ParsedCell {
  int columns = 1;
  int rows = 1;
  TColor colour = CLR_INVALID;
};

// The attributes of one cell, "colspan=2 rowspan=3 bgcolor=1A2B3C" (the spans
// only where above 1), as the writer writes them; nothing for anything else.
std::optional<ParsedCell> ParseCell(const std::string& attributes) {
  ParsedCell cell;
  std::istringstream words(attributes);
  std::string word;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    // A word without an equals sign gets an empty value, which no branch accepts, so the whole
    // cell is refused.
    const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    // Checked before std::stoi, which would otherwise accept a number with trailing text or throw
    // on plain text.
    const bool digits =
        !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    // The conditions fix the order colspan, rowspan, bgcolor: a colspan after a rowspan above 1,
    // or either span after the colour, falls through to the refusal.
    if (name == "colspan" && digits && cell.colour == CLR_INVALID && cell.rows == 1) {
      cell.columns = std::stoi(value);
    } else if (name == "rowspan" && digits && cell.colour == CLR_INVALID) {
      cell.rows = std::stoi(value);
    } else if (name == "bgcolor" && value.size() == 6 &&
               value.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
               cell.colour == CLR_INVALID) {
      const unsigned long rgb = std::stoul(value, nullptr, 16);
      // The casts keep the low byte of each shift: 1A2B3C gives red 0x1A, green 0x2B and blue
      // 0x3C.
      cell.colour = MakeColor(static_cast<std::uint8_t>(rgb >> 16),
                              static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    } else {
      return std::nullopt;
    }
  }
  // A colour is required, so a cell with spans alone is refused as well.
  if (cell.colour == CLR_INVALID) {
    return std::nullopt;
  }
  return cell;
}

// The light page read back as a browser places its cells: each band's table
// fills its rows left to right, skipping places taken by rowspans from above.
struct ReadBack {
  // CLR_INVALID marks a place that no cell has covered; the reader relies on this to find free
  // places, and the tests to find holes.
  std::vector<std::vector<TColor>> colours;  // by row, then column
  std::uint64_t cells = 0;
  int spannedCells = 0;  // <td>s with a colspan or a rowspan
};

ReadBack ReadLightPage(const std::string& page, int columns) {
  ReadBack back;
  // Only ever grows the grid, because a rowspan may already have made rows below the current one.
  const auto makeRows = [&](std::size_t count) {
    if (back.colours.size() < count) {
      back.colours.resize(count, std::vector<TColor>(columns, CLR_INVALID));
    }
  };
  std::istringstream lines(page);
  std::string line;
  // Counts on through the whole page, so the rows of one band follow those of the band before.
  std::size_t row = 0;
  while (std::getline(lines, line)) {
    // A table row is expected on a line of its own; other lines, such as the head and the table
    // tags, are passed over.
    if (!line.starts_with("<tr>")) {
      continue;
    }
    makeRows(row + 1);
    int column = 0;
    for (std::size_t at = line.find("<td "); at != std::string::npos;
         at = line.find("<td ", at + 1)) {
      const std::size_t end = line.find('>', at);
      // The cell search matches 4 characters, blank included, so the attributes start at at + 4
      // and run to just before the closing bracket.
      const std::optional<ParsedCell> cell =
          end == std::string::npos ? std::nullopt : ParseCell(line.substr(at + 4, end - at - 4));
      if (!cell) {
        ADD_FAILURE() << "not a cell as the writer writes it: " << line.substr(at, 60);
        continue;
      }
      const int spanColumns = cell->columns;
      const int spanRows = cell->rows;
      const TColor colour = cell->colour;
      // Places already coloured belong to a rowspan from an earlier row or to a cell further left;
      // the next cell starts at the first free one.
      while (column < columns && back.colours[row][column] != CLR_INVALID) {
        ++column;
      }
      // The rows a span reaches down to must exist before they are coloured. With row 3 and a
      // rowspan of 2, the grid needs 5 rows.
      makeRows(row + spanRows);
      for (int r = 0; r < spanRows; ++r) {
        // A colspan running past the last column is cut off there rather than written outside the
        // row.
        for (int c = column; c < column + spanColumns && c < columns; ++c) {
          back.colours[row + r][c] = colour;
        }
      }
      column += spanColumns;
      ++back.cells;
      back.spannedCells += spanColumns > 1 || spanRows > 1;
    }
    ++row;
  }
  return back;
}

std::string LightPageOf(const Picture& picture, const LightSettings& settings,
                        LightPageCount* count = nullptr) {
  std::ostringstream page;
  OstreamSink sink(page);
  const LightPageCount written = WriteLightPage(picture, settings, sink);
  if (count) {
    *count = written;
  }
  return page.str();
}

// Today's page's colour of every cell: the picture at the cell's centre, white outside.
TColor TodaysCell(const Picture& picture, int column, int row, int cellSize) {
  const TColor colour =
      picture.Pixel(column * cellSize + cellSize / 2, row * cellSize + cellSize / 2);
  // Drops the high byte, so a sample outside the picture becomes the plain white 0xFFFFFF that is
  // read back from the page, and no longer equals CLR_INVALID.
  return colour & 0x00FFFFFF;
}

struct LightCase {
  const char* name;
  TableSettings table;
  double tolerance;
};

class LightPageTest : public testing::TestWithParam<LightCase> {};

// Follows one picture through the writer, the reader and LightPageCells. The three must agree on
// cells, bytes and colours before the colours are measured against the picture.
TEST_P(LightPageTest, EveryCellLiesWithinTheToleranceOfTheColourDrawnOverIt) {
  const LightCase& c = GetParam();
  const Picture picture = SkyAndGrass(83, 61);
  const LightSettings settings{.table = c.table, .Tolerance = c.tolerance};
  LightPageCount count;
  const std::string page = LightPageOf(picture, settings, &count);
  const int columns = CellCount(picture.Width(), c.table.CellSize);
  const int rows = CellCount(picture.Height(), c.table.CellSize);
  const ReadBack back = ReadLightPage(page, columns);

  ASSERT_EQ(back.colours.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(back.cells, count.cells);
  EXPECT_EQ(page.size(), count.bytes);
  const LightPageCells view(picture, settings);
  EXPECT_EQ(view.Count().cells, count.cells);
  EXPECT_EQ(view.Count().bytes, count.bytes);
  const SrgbToLab toLab;
  double largest = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const TColor drawn = back.colours[row][column];
      // Without this check a hole in the table would be measured as if it were a colour.
      ASSERT_NE(drawn, CLR_INVALID) << "no cell covers " << column << ", " << row;
      EXPECT_EQ(view.Colour(column, row), drawn) << column << ", " << row;
      const TColor today = TodaysCell(picture, column, row, c.table.CellSize);
      // With no tolerance the colours must be identical, which is stricter than a measured
      // difference of 0.
      if (c.tolerance == 0) {
        ASSERT_EQ(drawn, today) << column << ", " << row;
      }
      // Measured from the cell's own sample to the colour drawn over it, so a chain of small steps
      // between neighbours cannot drift past the tolerance unnoticed.
      largest = std::max(largest, Ciede2000(toLab.Convert(today), toLab.Convert(drawn)));
    }
  }
  EXPECT_LE(largest, c.tolerance);
  // Merging is expected only without spacing and with 2 * Padding up to CellSize. Cell 2 with
  // padding 1 just qualifies (2 against 2) and so does cell 7 with padding 3 (6 against 7); cell 2
  // with padding 2 does not (4 against 2) and keeps one td per cell.
  if (c.table.Spacing > 0 || 2 * c.table.Padding > c.table.CellSize) {
    EXPECT_EQ(back.spannedCells, 0) << "browsers would draw a merged cell otherwise";
    EXPECT_EQ(count.cells, static_cast<std::uint64_t>(columns) * rows);
  } else {
    EXPECT_GT(back.spannedCells, 0) << "nothing merged: the test shows nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, LightPageTest,
                         testing::Values(LightCase{"cell1_lossless", {1, 0, 0}, 0},
                                         LightCase{"cell3_padding3_lossless", {3, 0, 3}, 0},
                                         LightCase{"cell1_tolerance1", {1, 0, 0}, 1},
                                         LightCase{"cell2_padding1_tolerance2_3", {2, 0, 1}, 2.3},
                                         LightCase{"cell2_padding2_tolerance2_3", {2, 0, 2}, 2.3},
                                         LightCase{"cell7_padding3_tolerance2_3", {7, 0, 3}, 2.3},
                                         LightCase{"cell1_tolerance5", {1, 0, 0}, 5},
                                         LightCase{"cell4_tolerance10", {4, 0, 0}, 10},
                                         LightCase{"cell3_spacing2_tolerance5", {3, 2, 1}, 5}),
                         [](const testing::TestParamInfo<LightCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LightPageFactsTest, CountTheTdsAndBytesOfThePageWritten) {
  const Picture picture = SkyAndGrass(83, 61);
  for (const double tolerance : {0.0, 2.3}) {
    const LightSettings settings{.table = {2, 0, 0}, .Tolerance = tolerance};
    LightPageCount count;
    const std::string page = LightPageOf(picture, settings, &count);
    const PageFacts facts = FactsOfLightPage(picture, settings);
    EXPECT_EQ(facts.cells, count.cells);
    EXPECT_EQ(facts.bytes, page.size());
    // (83 - 1) / 2 + 1 = 42 columns and (61 - 1) / 2 + 1 = 31 rows; fewer than 42 * 31 = 1302
    // cells shows that some were merged.
    EXPECT_EQ(facts.columns, 42);
    EXPECT_EQ(facts.rows, 31);
    EXPECT_LT(facts.cells, 42u * 31u);
  }
}

// A page of rows that the page never samples must not ask for them, and the
// bands must reach a source that streams in order.
TEST(LightPageTest, AsksOnlyForTheSampledRowsInOrder) {
  class SampledRowsOnly final : public RowSource {
   public:
    explicit SampledRowsOnly(const Picture& picture) : picture_(picture) {}
    int Width() const override { return picture_.Width(); }
    int Height() const override { return picture_.Height(); }
    PictureRow Row(int y) override {
      // At cell size 5 the centres lie at 2, 7, 12 and so on, which all leave 2 when divided by 5.
      EXPECT_EQ(y % 5, 2) << "row " << y << " is never sampled at cell size 5";
      // Strictly greater, so asking for the same row twice fails as well as going back.
      EXPECT_GT(y, last_);
      last_ = y;
      return {&picture_, y};
    }

   private:
    const Picture& picture_;
    int last_ = -1;
  };
  const Picture picture = SkyAndGrass(83, 401);
  // A fresh source for each run, since it remembers the last row. The order must also hold when
  // two threads merge the bands.
  for (const int threads : {1, 2}) {
    SampledRowsOnly rows(picture);
    std::ostringstream page;
    OstreamSink sink(page);
    WriteLightPage(rows, {.table = {5, 0, 0}, .Tolerance = 2.3}, sink, {}, threads);
    EXPECT_TRUE(page.str().ends_with("</body></html>\r\n"));
  }
}

// What a run of the writer gives out: the page, its counts and the progress reports.
struct WrittenLightPage {
  std::string page;
  LightPageCount count;
  std::vector<int> rowsReported;
};

WrittenLightPage WriteOnThreads(const Picture& picture, const LightSettings& settings,
                                int threads) {
  WrittenLightPage written;
  std::ostringstream page;
  OstreamSink sink(page);
  WholePictureRows rows(picture);
  // Records how many rows were done at each report, so that two runs can be compared in order as
  // well as in number.
  written.count = WriteLightPage(
      rows, settings, sink, [&](int rowsDone, int) { written.rowsReported.push_back(rowsDone); },
      threads);
  written.page = page.str();
  return written;
}

// The bands merged on several threads make the page a single thread makes,
// byte for byte, reported band by band in order; the cells the window draws
// are the same too.
TEST(LightPageThreadsTest, GiveTheSamePageAsOneThread) {
  const Picture picture = SkyAndGrass(83, 301);  // 19 bands at cell size 1, the last short
  // The cases cover tolerant and lossless merging, a page that merges nothing because of its
  // spacing, and cell size 50, whose 7 rows fit in a single band, so that there are more threads
  // than bands.
  for (const LightCase& c : {LightCase{"cell1_tolerance2_3", {1, 0, 0}, 2.3},
                             LightCase{"cell2_padding1_lossless", {2, 0, 1}, 0},
                             LightCase{"cell3_spacing2_tolerance5", {3, 2, 1}, 5},
                             LightCase{"cell50_tolerance2_3", {50, 0, 0}, 2.3}}) {
    SCOPED_TRACE(c.name);
    const LightSettings settings{.table = c.table, .Tolerance = c.tolerance};
    const WrittenLightPage serial = WriteOnThreads(picture, settings, 1);
    const LightPageCells serialCells(picture, settings);
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      const WrittenLightPage parallel = WriteOnThreads(picture, settings, threads);
      EXPECT_EQ(parallel.page, serial.page);
      EXPECT_EQ(parallel.count.cells, serial.count.cells);
      EXPECT_EQ(parallel.count.bytes, serial.count.bytes);
      EXPECT_EQ(parallel.rowsReported, serial.rowsReported);
      const LightPageCells cells(picture, settings, {}, threads);
      EXPECT_EQ(cells.Count().cells, serialCells.Count().cells);
      EXPECT_EQ(cells.Count().bytes, serialCells.Count().bytes);
      for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Columns(); ++column) {
          ASSERT_EQ(cells.Colour(column, row), serialCells.Colour(column, row))
              << column << ", " << row;
        }
      }
    }
  }
}

// A report that throws (the window stopping a page it no longer wants) ends
// the run at that band, with the merging threads still at work.
TEST(LightPageThreadsTest, StopWhenAReportThrows) {
  // A type of its own, unrelated to std::exception, so the expectation is met only if the report's
  // own exception arrives unchanged.
  struct Stopped {};
  const Picture picture = SkyAndGrass(83, 301);
  int reports = 0;
  EXPECT_THROW(LightPageCells(
                   picture, {.table = {1, 0, 0}, .Tolerance = 2.3},
                   [&](int, int) {
                     // Thrown at the third of 19 bands, so work is still outstanding; the count of
                     // 3 afterwards shows that no report follows the throw.
                     if (++reports == 3) {
                       throw Stopped{};
                     }
                   },
                   2),
               Stopped);
  EXPECT_EQ(reports, 3);
}

TEST(LightPageTest, RefusesAToleranceOutOfRange) {
  const Picture picture = SkyAndGrass(5, 5);
  // The first two lie just outside the range of 0 to 10, whose ends are used as valid tolerances
  // in the cases above. NaN compares false with both limits, so a check for too small or too large
  // alone would let it through.
  for (const double tolerance : {-0.1, 10.01, std::nan("")}) {
    std::ostringstream page;
    OstreamSink sink(page);
    EXPECT_THROW(WriteLightPage(picture, {.table = {1, 0, 0}, .Tolerance = tolerance}, sink),
                 Error);
  }
}

}  // namespace
}  // namespace mosaiku
