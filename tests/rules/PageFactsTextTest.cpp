/*
 * Checks the texts that tell how big a page will be: its cells, its bytes and, above 100,000
 * cells, advice on making it smaller. For the plain page the builders work from the photo's size
 * and the settings alone, so one table feeds the tool tip and the question line the same input.
 * For the light page the count depends on the merging, so the tests fill a PageFacts by hand and
 * pass it in.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::rules {
namespace {

// An empty questionLine means the page is not large, and then the tool tip is a single line too.
struct PageTextCase {
  const char* name;
  int width;
  int height;
  TableSettings settings;
  const char* toolTip;
  const char* questionLine;  // with its leading line feed
};

class PageFactsTextTest : public testing::TestWithParam<PageTextCase> {};

TEST_P(PageFactsTextTest, ToolTipAndQuestionLine) {
  const PageTextCase& c = GetParam();
  EXPECT_EQ(PageFactsToolTip(c.width, c.height, c.settings), c.toolTip);
  EXPECT_EQ(LargePageLine(c.width, c.height, c.settings), c.questionLine);
}

// A part cell counts as a whole one, so one pixel at cell size 50 is still 1 cell. Exactly 100,000
// cells bring no warning; the limit must be passed. The advised cell size is the first that keeps
// within it: for 3840 x 2400, size 9 leaves 427 x 267 = 114,009 cells and size 10 gives 92,160.
// Where even 50 is not enough, the text says so with the count that remains.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFactsTextTest,
    testing::Values(
        PageTextCase{"PhotoAtCellSize10",
                     3840,
                     2400,
                     {.CellSize = 10},
                     "3840 x 2400 photo -> 384 x 240 = 92,160 cells, 3.5 MB",
                     ""},
        PageTextCase{"PhotoAtCellSize1",
                     3840,
                     2400,
                     {},
                     "3840 x 2400 photo -> 3840 x 2400 = 9,216,000 cells, 341 MB\n"
                     "A large page: browsers take minutes to draw more than about 100,000 cells. "
                     "Cell size 10 gives 92,160.",
                     "\nThe page has 9,216,000 cells (341 MB): browsers take minutes to draw more "
                     "than about 100,000. Cell size 10 gives 92,160."},
        PageTextCase{"Exactly100000Cells",
                     400,
                     250,
                     {.CellSize = 1, .Spacing = 10, .Padding = 10},
                     "400 x 250 photo -> 400 x 250 = 100,000 cells, 3.7 MB",
                     ""},
        PageTextCase{"TooManyEvenAtCellSize50",
                     65500,
                     65500,
                     {.CellSize = 50},
                     "65500 x 65500 photo -> 1310 x 1310 = 1,716,100 cells, 65 MB\n"
                     "A large page: browsers take minutes to draw more than about 100,000 cells. "
                     "Even cell size 50 gives 1,716,100.",
                     "\nThe page has 1,716,100 cells (65 MB): browsers take minutes to draw more "
                     "than about 100,000. Even cell size 50 gives 1,716,100."},
        PageTextCase{
            "OnePixel", 1, 1, {.CellSize = 50}, "1 x 1 photo -> 1 x 1 = 1 cell, 187 bytes", ""}),
    [](const testing::TestParamInfo<PageTextCase>& info) { return info.param.name; });

// A light page of `columns` x `rows` picture cells merged into `cells`.
PageFacts MergedPage(int columns, int rows, std::uint64_t cells, std::uint64_t bytes) {
  PageFacts page;
  page.columns = columns;
  page.rows = rows;
  page.cells = cells;
  page.bytes = bytes;
  return page;
}

// The light page's texts start as the page's do and tell the merged count.
TEST(LightPageTextsTest, TellTheMergedPage) {
  const TableSettings settings{.CellSize = 10};
  // An MB is a million bytes here, with one decimal below ten: 1,100,000 bytes read 1.1 MB, where
  // 1,048,576 bytes to the MB would give 1.0.
  const PageFacts small = MergedPage(384, 240, 31'022, 1'100'000);
  EXPECT_EQ(LightPageFactsToolTip(3840, 2400, settings, small),
            "3840 x 2400 photo -> 384 x 240 = 92,160 cells, merged into 31,022 for the light "
            "page, 1.1 MB");
  EXPECT_EQ(LightLargePageLine(small), "");
  // While merging runs, or once it has failed, there is no merged count, so these two builders
  // take no PageFacts and put the percentage or the reason in its place.
  EXPECT_EQ(LightPageMergingText(3840, 2400, settings, 42),
            "3840 x 2400 photo -> 384 x 240 = 92,160 cells, light page: merging cells... 42%");
  EXPECT_EQ(LightPageFailedText(3840, 2400, settings, "Out of memory"),
            "3840 x 2400 photo -> 384 x 240 = 92,160 cells, light page: Out of memory");
}

TEST(LightPageTextsTest, LargeLightPageAdvisesWhatMakesItSmaller) {
  const PageFacts large = MergedPage(3840, 2400, 2'000'000, 70'000'000);
  EXPECT_EQ(LightPageFactsToolTip(3840, 2400, {}, large),
            "3840 x 2400 photo -> 3840 x 2400 = 9,216,000 cells, merged into 2,000,000 for the "
            "light page, 70 MB\nA large page: browsers take minutes to draw more than about "
            "100,000 cells. A larger tolerance or cell size gives fewer.");
  // The line goes by the merged 2,000,000 cells, not by the 9,216,000 before merging.
  EXPECT_EQ(LightLargePageLine(large),
            "\nThe light page has 2,000,000 cells (70 MB): browsers take minutes to draw more "
            "than about 100,000. A larger tolerance or cell size gives fewer.");
}

TEST(PagePreviewHintTest, SaysWhereThePreviewOpens) {
  EXPECT_EQ(PagePreviewHint(),
            "Double-click the picture (or right-click it) for the page preview.");
}

}  // namespace
}  // namespace mosaiku::rules
