/*
 * Checks the zoom text and both directions of the matte colour's text, writing it and reading it
 * back.
 */
#include <gtest/gtest.h>

#include "mosaiku/rules/PreviewTexts.h"

namespace mosaiku::rules {
namespace {

TEST(PreviewTextsTest, FittedZoomHasOneDecimalBelowTenAndNoneFromThere) {
  EXPECT_EQ(FittedZoomText(8.54), "8.5%");
  EXPECT_EQ(FittedZoomText(0.25), "0.2%");
  // The unrounded value picks the format: 9.96 is below ten, so it keeps its decimal.
  EXPECT_EQ(FittedZoomText(9.96), "10.0%");
  EXPECT_EQ(FittedZoomText(10), "10%");
  EXPECT_EQ(FittedZoomText(42.5), "43%");
  EXPECT_EQ(FittedZoomText(250), "250%");
}

TEST(PreviewTextsTest, MatteTextIsSixCapitalHexDigits) {
  EXPECT_EQ(MatteText(MakeColor(255, 255, 255)), "#FFFFFF");
  EXPECT_EQ(MatteText(MakeColor(0x0a, 0xb0, 0x03)), "#0AB003");
}

TEST(PreviewTextsTest, OnlyAWholeHashAndSixHexDigitsNameAMatte) {
  EXPECT_EQ(MatteOfText("#0ab0Ff"), MakeColor(0x0a, 0xb0, 0xff));
  EXPECT_EQ(MatteOfText("#000000"), MakeColor(0, 0, 0));
  // "# 12345" and "#-12345" have the right length, but a number parser that skips blanks or takes
  // a sign would accept them.
  for (const char* typed :
       {"", "#", "#12345", "#1234567", "123456", "#12345G", "# 12345", "#-12345"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(MatteOfText(typed), std::nullopt);
  }
}

}  // namespace
}  // namespace mosaiku::rules
