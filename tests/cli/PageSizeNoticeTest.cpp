#include <gtest/gtest.h>

#include "mosaiku/cli/PageSizeNotice.h"

namespace mosaiku::cli {
namespace {

struct NoticeCase {
  const char* name;
  int width;
  int height;
  TableSettings settings;
  const char* notice;

  friend std::ostream& operator<<(std::ostream& out, const NoticeCase& c) { return out << c.name; }
};

class LargePageNoticeTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(LargePageNoticeTest, NamesTheSizeAndACellSizeThatHelps) {
  const NoticeCase& c = GetParam();
  EXPECT_EQ(LargePageNotice(c.width, c.height, c.settings), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LargePageNoticeTest,
    testing::Values(
        NoticeCase{"EighteenMegapixelsAtCellOne",
                   5640,
                   3172,
                   {},
                   "mosaiku-convert: the page will be 662 MB; cell size 2 gives a page 4 times "
                   "smaller (166 MB).\n"},
        NoticeCase{"JustOver",
                   2400,
                   2300,
                   {},
                   "mosaiku-convert: the page will be 204 MB; cell size 2 gives a page 4 times "
                   "smaller (51 MB).\n"},
        NoticeCase{"JustUnder", 2300, 2300, {}, ""},
        NoticeCase{"SmallPhoto", 640, 480, {.CellSize = 1, .Spacing = 10, .Padding = 10}, ""},
        NoticeCase{"GigabytesAtCellTen",
                   65500,
                   65500,
                   {.CellSize = 10},
                   "mosaiku-convert: the page will be 1.6 GB; cell size 29 gives a page 8.4 "
                   "times smaller (194 MB).\n"},
        NoticeCase{"NoLargerCellSize",
                   400000,
                   100000,
                   {.CellSize = 50},
                   "mosaiku-convert: the page will be 608 MB.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadableSizeTest, RoundsToWholeMegabytesThenTenthsOfGigabytes) {
  EXPECT_EQ(ReadableSize(200'000'001), "200 MB");
  EXPECT_EQ(ReadableSize(662'499'999), "662 MB");
  EXPECT_EQ(ReadableSize(662'500'000), "663 MB");
  EXPECT_EQ(ReadableSize(999'499'999), "999 MB");
  EXPECT_EQ(ReadableSize(999'500'000), "1.0 GB");
  EXPECT_EQ(ReadableSize(1'640'000'000), "1.6 GB");
}

}  // namespace
}  // namespace mosaiku::cli
