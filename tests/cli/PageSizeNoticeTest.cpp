/*
 * Compares the notices about oversized pages and too many columns with their exact texts, computed
 * from plain numbers without reading a picture or writing a page. LargePageNotice runs over a
 * table of cases, ColumnsNotice in one plain test. An empty string means that nothing is said.
 * Rounded sizes, thousands separators and the closing line break are all part of the comparison.
 */
#include <gtest/gtest.h>

#include "mosaiku/cli/PageSizeNotice.h"

namespace mosaiku::cli {
namespace {

// `name` also becomes the test's name, so it must be unique and made of letters and digits. Empty
// `settings` are the defaults, where one pixel makes one cell.
struct NoticeCase {
  const char* name;
  int width;
  int height;
  TableSettings settings;
  const char* notice;

  // GoogleTest prints a failing case through this, by name instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const NoticeCase& c) { return out << c.name; }
};

class LargePageNoticeTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(LargePageNoticeTest, NamesTheCellsAndACellSizeBrowsersDraw) {
  const NoticeCase& c = GetParam();
  EXPECT_EQ(LargePageNotice(c.width, c.height, c.settings), c.notice);
}

// The suggested cell size is the smallest that stays within 100,000, with partial cells counted
// whole: 3840 x 2400 at 9 gives 427 * 267 = 114,009, at 10 it gives 384 * 240 = 92,160. Exactly
// 100,000 is still silent.
INSTANTIATE_TEST_SUITE_P(
    Pages, LargePageNoticeTest,
    testing::Values(
        NoticeCase{"NineMegapixelsAtCellOne",
                   3840,
                   2400,
                   {},
                   "mosaiku-convert: the page has 9,216,000 cells (341 MB); browsers take minutes "
                   "to draw more than about 100,000: cell size 10 gives 92,160 (or --columns "
                   "384).\n"},
        // The suggestion does not depend on the cell size asked for, and the
        // bytes follow spacing and padding.
        NoticeCase{"LargeAtALargerCellSize",
                   3840,
                   2400,
                   {.CellSize = 5, .Spacing = 2, .Padding = 1},
                   "mosaiku-convert: the page has 368,640 cells (14 MB); browsers take minutes to "
                   "draw more than about 100,000: cell size 10 gives 92,160 (or --columns "
                   "384).\n"},
        NoticeCase{"ExactlyTheLine", 400, 250, {}, ""},
        NoticeCase{"OneCellOver",
                   401,
                   250,
                   {},
                   "mosaiku-convert: the page has 100,250 cells (3.7 MB); browsers take minutes "
                   "to draw more than about 100,000: cell size 2 gives 25,125 (or --columns "
                   "201).\n"},
        NoticeCase{"SmallPhoto", 640, 480, {.CellSize = 10}, ""},
        NoticeCase{"OnePixelTall",
                   65500,
                   2,
                   {},
                   "mosaiku-convert: the page has 131,000 cells (4.8 MB); browsers take minutes "
                   "to draw more than about 100,000: cell size 2 gives 32,750 (or --columns "
                   "32750).\n"},
        // Cell size 49 gives as many columns as 50 but too many rows, so
        // --columns 49 would not pick 50: only the cell size is named.
        NoticeCase{"ColumnsWouldPickASmallerCell",
                   2401,
                   100000,
                   {.CellSize = 20},
                   "mosaiku-convert: the page has 605,000 cells (23 MB); browsers take minutes "
                   "to draw more than about 100,000: cell size 50 gives 98,000.\n"},
        NoticeCase{"TooManyEvenAtCellFifty",
                   65500,
                   65500,
                   {},
                   "mosaiku-convert: the page has 4,290,250,000 cells (159 GB); browsers take "
                   "minutes to draw more than about 100,000, and even cell size 50 gives "
                   "1,716,100.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnsNoticeTest, SpeaksOnlyWhenEvenTheLargestCellGivesTooManyColumns) {
  EXPECT_EQ(ColumnsNotice(3840, 384), "");
  // 3840 / 50 = 76.8, rounded up to 77 columns: asking for 77 can be met, asking for 76 cannot.
  EXPECT_EQ(ColumnsNotice(3840, 77), "");
  EXPECT_EQ(ColumnsNotice(3840, 76),
            "mosaiku-convert: even cell size 50 gives 77 columns, more than the 76 asked for.\n");
  // 65500 / 50 is exactly 1,310, so nothing is rounded here.
  EXPECT_EQ(ColumnsNotice(65500, 1),
            "mosaiku-convert: even cell size 50 gives 1,310 columns, more than the 1 asked for.\n");
}

}  // namespace
}  // namespace mosaiku::cli
