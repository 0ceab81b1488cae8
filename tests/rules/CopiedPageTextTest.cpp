#include <gtest/gtest.h>

#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::rules {
namespace {

struct CopiedTextCase {
  const char* name;
  CopiedPageFacts copied;
  const char* text;
};

class CopiedPageTextTest : public testing::TestWithParam<CopiedTextCase> {};

TEST_P(CopiedPageTextTest, SaysWhatWentOnTheClipboard) {
  EXPECT_EQ(CopiedPageText(GetParam().copied), GetParam().text);
}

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
  const PageFacts small{.cells = 100'000, .bytes = 4'000'000, .quotedPrintableBytes = {}};
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, small, false), "");
  const PageFacts large{.cells = 9'216'000, .bytes = 341'000'000, .quotedPrintableBytes = {}};
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, large, false), LargePageLine(3840, 2400, {}));
  EXPECT_EQ(CopiedLargePageLine(3840, 2400, large, true),
            "\nThe page has 9,216,000 cells (341 MB): browsers take minutes to draw more than "
            "about 100,000. A larger tolerance or cell size gives fewer.");
}

}  // namespace
}  // namespace mosaiku::rules
