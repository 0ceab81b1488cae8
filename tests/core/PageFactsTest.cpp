/*
 * Checks the figures told about a page before it is written: its columns, rows, cells and bytes,
 * the cell size suggested for a picture, and numbers as text. Two tables of cases feed
 * parameterized tests, each row holding the arguments and the expected answers. One test writes
 * real pages into a string and compares their length with the foretold one, which ties the
 * computed size to the writer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "TestPictures.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku {
namespace {

struct FactsCase {
  const char* name;
  int width;
  int height;
  TableSettings settings;
  int columns;
  int rows;
  std::uint64_t cells;
  bool large;

  friend std::ostream& operator<<(std::ostream& out, const FactsCase& c) { return out << c.name; }
};

class FactsOfPageTest : public testing::TestWithParam<FactsCase> {};

TEST_P(FactsOfPageTest, CountsTheCellsAndTakesTheExactSize) {
  const FactsCase& c = GetParam();
  const PageFacts facts = FactsOfPage(c.width, c.height, c.settings);
  EXPECT_EQ(facts.columns, c.columns);
  EXPECT_EQ(facts.rows, c.rows);
  EXPECT_EQ(facts.cells, c.cells);
  EXPECT_EQ(facts.IsLarge(), c.large);
  // Only shows that FactsOfPage passes its arguments on unchanged; the number itself is checked
  // against a written page in the next test.
  EXPECT_EQ(facts.bytes, PageSize(c.width, c.height, c.settings));
}

// Counts round up, so a partial cell at an edge is a cell of its own: 3841 x 2399 at cell size 10
// gives 385 x 240 = 92,400. The large line is exclusive: 100,000 cells are not large, 100,001 are.
INSTANTIATE_TEST_SUITE_P(
    Pages, FactsOfPageTest,
    testing::Values(
        FactsCase{"PhotoAtCellOne", 3840, 2400, {}, 3840, 2400, 9'216'000, true},
        FactsCase{"PhotoAtCellTen", 3840, 2400, {.CellSize = 10}, 384, 240, 92'160, false},
        FactsCase{"PartialLastCells", 3841, 2399, {.CellSize = 10}, 385, 240, 92'400, false},
        FactsCase{"ExactlyTheLargeLine", 400, 250, {}, 400, 250, 100'000, false},
        FactsCase{"OneCellOver", 100'001, 1, {}, 100'001, 1, 100'001, true},
        FactsCase{"OnePixel", 1, 1, {.CellSize = 50, .Spacing = 10, .Padding = 10}, 1, 1, 1, false},
        FactsCase{"LargestPictureAtLargestCell",
                  65500,
                  65500,
                  {.CellSize = 50},
                  1310,
                  1310,
                  1'716'100,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The size told before the export is the size the export writes.
TEST(FactsOfPageTest, BytesAreThoseOfTheWrittenPage) {
  const Picture picture = testing_support::DistinctRgbPicture(23, 17);
  // At cell sizes 4 and 10 neither 23 nor 17 divides evenly, so partial cells at both edges enter
  // the size too.
  for (const TableSettings settings : {TableSettings{}, TableSettings{.CellSize = 4, .Spacing = 3},
                                       TableSettings{.CellSize = 10, .Padding = 10}}) {
    std::ostringstream page;
    WriteHtmlTable(picture, settings, page);
    EXPECT_EQ(FactsOfPage(23, 17, settings).bytes, page.str().size())
        << "cell size " << settings.CellSize;
  }
}

struct SuggestionCase {
  const char* name;
  int width;
  int height;
  // Empty when even the largest cell size, 50, leaves too many cells.
  std::optional<int> cellSize;

  friend std::ostream& operator<<(std::ostream& out, const SuggestionCase& c) {
    return out << c.name;
  }
};

class CellSizeForBrowsersTest : public testing::TestWithParam<SuggestionCase> {};

TEST_P(CellSizeForBrowsersTest, IsTheSmallestGivingAtMostTheLargeLine) {
  const SuggestionCase& c = GetParam();
  EXPECT_EQ(CellSizeForBrowsers(c.width, c.height), c.cellSize);
}

// 3840 x 2400 needs 10, since 9 gives 427 x 267 = 114,009 cells and 10 gives 92,160. At the top
// end 20000 x 12500 just fits with 400 x 250 cells of size 50, while one more pixel of width adds
// a column and makes 100,250.
INSTANTIATE_TEST_SUITE_P(
    Pictures, CellSizeForBrowsersTest,
    testing::Values(SuggestionCase{"PhotoOf9Megapixels", 3840, 2400, 10},
                    SuggestionCase{"ExactlyTheLineAtCellOne", 400, 250, 1},
                    SuggestionCase{"OnePixelOverAtCellOne", 401, 250, 2},
                    SuggestionCase{"OnePixel", 1, 1, 1},
                    SuggestionCase{"OnePixelTall", 65500, 1, 1},
                    SuggestionCase{"TwoPixelsTall", 65500, 2, 2},
                    SuggestionCase{"ExactlyTheLineAtCellFifty", 20000, 12500, 50},
                    SuggestionCase{"OverEvenAtCellFifty", 20001, 12500, std::nullopt},
                    SuggestionCase{"LargestPicture", 65500, 65500, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellSizeForColumnsTest, IsTheSmallestGivingAtMostThatManyColumns) {
  EXPECT_EQ(CellSizeForColumns(3840, 384), 10);
  EXPECT_EQ(CellSizeForColumns(3840, 426), 10);  // cell size 9 gives 427
  EXPECT_EQ(CellSizeForColumns(3840, 427), 9);
  EXPECT_EQ(CellSizeForColumns(3840, 65500), 1);
  EXPECT_EQ(CellSizeForColumns(3840, 77), 50);
  // 76 columns would take cell size 51, above the largest allowed; 50 gives 3840 / 50 = 76.8,
  // rounded up to 77.
  EXPECT_EQ(CellSizeForColumns(3840, 76), std::nullopt);
  EXPECT_EQ(CellSizeForColumns(1, 1), 1);
}

TEST(NumberTextTest, GroupsDigitsInThrees) {
  EXPECT_EQ(GroupedDigits(0), "0");
  EXPECT_EQ(GroupedDigits(999), "999");
  EXPECT_EQ(GroupedDigits(1000), "1,000");
  EXPECT_EQ(GroupedDigits(92'160), "92,160");
  EXPECT_EQ(GroupedDigits(9'216'000), "9,216,000");
  EXPECT_EQ(GroupedDigits(18'446'744'073'709'551'615ULL), "18,446,744,073,709,551,615");
}

TEST(NumberTextTest, SizesRoundWhereTheNextUnitTakesOver) {
  EXPECT_EQ(ReadableSize(0), "0 bytes");
  EXPECT_EQ(ReadableSize(999), "999 bytes");
  EXPECT_EQ(ReadableSize(1'000), "1 kB");
  EXPECT_EQ(ReadableSize(370'499), "370 kB");
  EXPECT_EQ(ReadableSize(999'499), "999 kB");
  // 999,500 would round to 1000 kB, so it moves up a unit. In the same way 9,950,000 would round
  // to 10.0 MB and loses its decimal.
  EXPECT_EQ(ReadableSize(999'500), "1.0 MB");
  EXPECT_EQ(ReadableSize(3'507'600), "3.5 MB");
  EXPECT_EQ(ReadableSize(9'949'999), "9.9 MB");
  EXPECT_EQ(ReadableSize(9'950'000), "10 MB");
  EXPECT_EQ(ReadableSize(662'499'999), "662 MB");
  // An exact half rounds up; rounding halves to even would give 662.
  EXPECT_EQ(ReadableSize(662'500'000), "663 MB");
  EXPECT_EQ(ReadableSize(999'499'999), "999 MB");
  EXPECT_EQ(ReadableSize(999'500'000), "1.0 GB");
  EXPECT_EQ(ReadableSize(1'640'000'000), "1.6 GB");
  EXPECT_EQ(ReadableSize(9'949'999'999), "9.9 GB");
  EXPECT_EQ(ReadableSize(158'971'000'000), "159 GB");
}

}  // namespace
}  // namespace mosaiku
