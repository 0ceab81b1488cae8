/*
 * Checks the sentences shown around copying a page: what went on the clipboard, the extra line for
 * a large page, and the question asked before a very large copy. Facts made by hand go in and the
 * whole text is compared, so a change of wording, rounding or digit grouping fails here. No page
 * is converted and no clipboard is touched.
 */
#include <gtest/gtest.h>

#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PageToCopy.h"

namespace mosaiku::rules {
namespace {

// The bare numbers in copied follow the page facts in this order: the page's width and height, the
// picture's width and height, and the most pixels a clipboard takes.
struct CopiedTextCase {
  const char* name;
  CopiedPageFacts copied;
  const char* text;
};

class CopiedPageTextTest : public testing::TestWithParam<CopiedTextCase> {};

TEST_P(CopiedPageTextTest, SaysWhatWentOnTheClipboard) {
  EXPECT_EQ(CopiedPageText(GetParam().copied), GetParam().text);
}

// The pasted size is 1.6 times the size in mail: 201 * 1.6 = 321.6 reads 322 bytes, and 4.3 MB
// gives 6.88, read as 6.9 MB. With quotedPrintableBytes empty, the bracket with both sizes is left
// out. The two picture sizes alone choose the scaled-down wording: OneCell has a limit of 16,
// below 17 * 17 = 289, yet reports no scaling. The limits in the scaled cases are exact products,
// 4,000 * 3,004 = 12,016,000 and 18 * 19,999 = 359,982.
INSTANTIATE_TEST_SUITE_P(
    Copies, CopiedPageTextTest,
    testing::Values(
        CopiedTextCase{
            "OneCell",
            {{.cells = 1, .bytes = 180, .quotedPrintableBytes = 201}, 17, 17, 17, 17, 16},
            "Page copied: 1 cell, 180 bytes of HTML (201 bytes in mail, up to 322 bytes pasted "
            "into a composer), and its "
            "picture, 17 x 17"},
        CopiedTextCase{"Photo",
                       {{.cells = 61758, .bytes = 3'589'470, .quotedPrintableBytes = 4'300'000},
                        4016,
                        3016,
                        4016,
                        3016,
                        16'777'216},
                       "Page copied: 61,758 cells, 3.6 MB of HTML (4.3 MB in mail, up to 6.9 MB "
                       "pasted into a composer), and its "
                       "picture, 4,016 x 3,016"},
        // Scaled down in either direction counts.
        CopiedTextCase{"ScaledDown",
                       {{.cells = 12'000'000, .bytes = 662'000'000, .quotedPrintableBytes = {}},
                        4016,
                        3016,
                        4000,
                        3004,
                        12'016'000},
                       "Page copied: 12,000,000 cells, 662 MB of HTML, and its picture scaled "
                       "down to 4,000 x 3,004 (a clipboard takes at most 12,016,000 pixels)"},
        CopiedTextCase{
            "ScaledDownInHeightOnly",
            {{.cells = 2, .bytes = 300, .quotedPrintableBytes = {}}, 18, 20000, 18, 19999, 359'982},
            "Page copied: 2 cells, 300 bytes of HTML, and its picture scaled down to "
            "18 x 19,999 (a clipboard takes at most 359,982 pixels)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The large page's words are the export question's, with the advice that
// fits the page copied.
TEST(CopiedLargePageLineTest, SpeaksAsTheExportsQuestion) {
  // Exactly 100,000 cells is still small and gives an empty line.
  const PageFacts small{.cells = 100'000, .bytes = 4'000'000, .quotedPrintableBytes = {}};
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, small, false), "");
  // One cell for each pixel: 3840 * 2400 = 9,216,000.
  const PageFacts large{.cells = 9'216'000, .bytes = 341'000'000, .quotedPrintableBytes = {}};
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, large, false), LargePageLine(3840, 2400, {}));
  // The flag changes the advice at the end of the line. The text brings its own leading newline,
  // so it can be appended to another sentence as it is.
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, large, true),
            "\nThe page has 9,216,000 cells (341 MB): browsers take minutes to draw more than "
            "about 100,000. A larger tolerance or cell size gives fewer.");
}

// The question before a copy no composer takes: the sizes pasted (three
// fifths over the size in mail), the cell size offered and whether a message
// carries it whole.
TEST(LargeCopyQuestionTest, OffersTheCellSizeForMail) {
  const PageFacts copied{
      .cells = 1'000'000, .bytes = 58'000'000, .quotedPrintableBytes = 69'000'000};
  // 69,000,000 * 8 / 5 = 110,400,000, which the question below rounds to 110 MB.
  EXPECT_EQ(PastedBytes(copied), 110'400'000u);
  // The offer holds the cell size, the facts of the page at that size and whether a message
  // carries it whole. Here 60,000 * 1.6 = 96,000 bytes, under the 102 kB named in the text.
  EXPECT_EQ(
      LargeCopyQuestionText(
          copied, {24, {.cells = 1304, .bytes = 50'000, .quotedPrintableBytes = 60'000}, true}),
      "The page to copy is 58 MB of HTML, up to 110 MB pasted into a composer: more than a "
      "mail composer takes (Thunderbird needed 11 GB and minutes for a table of 58 MB).\n"
      "Cell size 24 gives 1,304 cells, up to 96 kB pasted, which a message carries whole "
      "(Gmail clips one at about 102 kB).\nCopy the page at cell size 24 instead?");
  // With the flag false only the second sentence changes its ending. 5,000,000 * 1.6 is written
  // 8.0 MB: sizes below ten keep one decimal, even a zero.
  EXPECT_EQ(
      LargeCopyQuestionText(
          copied,
          {9, {.cells = 90'000, .bytes = 4'000'000, .quotedPrintableBytes = 5'000'000}, false}),
      "The page to copy is 58 MB of HTML, up to 110 MB pasted into a composer: more than a "
      "mail composer takes (Thunderbird needed 11 GB and minutes for a table of 58 MB).\n"
      "Cell size 9 gives 90,000 cells, up to 8.0 MB pasted, which a composer takes, though "
      "Gmail clips a message at about 102 kB.\nCopy the page at cell size 9 instead?");
}

}  // namespace
}  // namespace mosaiku::rules
