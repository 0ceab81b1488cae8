/*
 * Pins the exact wording of texts built from a number, a colour, a path or a message. Each builder
 * gets plain arguments and its whole result is compared, so a changed space, quote or line feed
 * fails a test. The tests share no state and need no order. The full stop rule of ErrorBoxText has
 * a table of its own, where a row is one message and the text expected for it.
 */
#include <gtest/gtest.h>

#include "mosaiku/core/Color.h"
#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::rules {
namespace {

TEST(TrackBarLabelTest, IsTheCaptionAColonAndThePosition) {
  EXPECT_EQ(TrackBarLabel(kCellSizeCaption, 10), "粗糙值: 10");
  EXPECT_EQ(TrackBarLabel(kSpacingCaption, 0), "间距值: 0");
  EXPECT_EQ(TrackBarLabel(kPaddingCaption, 50), "宽屏值: 50");
}

// Each label names its own component whatever the others hold, and outside
// the picture every component reads 255.
TEST(ProbeLabelsTest, NameEachComponentOfTheColour) {
  // Three different values, so that two swapped components would show.
  const TColor color = MakeColor(86, 52, 18);
  EXPECT_EQ(RedLabel(color), "Red=86");
  EXPECT_EQ(GreenLabel(color), "Green=52");
  EXPECT_EQ(BlueLabel(color), "Blue=18");
  EXPECT_EQ(RedLabel(CLR_INVALID), "Red=255");
  EXPECT_EQ(GreenLabel(CLR_INVALID), "Green=255");
  EXPECT_EQ(BlueLabel(CLR_INVALID), "Blue=255");
}

TEST(BrowseQuestionTextTest, NamesThePageAndAddsTheLargePageLine) {
  EXPECT_EQ(BrowseQuestionText("/home/安/Photo.html", ""),
            "Are you want to Browser Photo.htm?\n/home/安/Photo.html");
  // The second argument is appended as it stands and brings its own line feed; with the empty one
  // above, the text ends right after the path.
  EXPECT_EQ(BrowseQuestionText("C:\\mosaiku\\Photo.html", "\nThe page has 100,250 cells"),
            "Are you want to Browser Photo.htm?\nC:\\mosaiku\\Photo.html\nThe page has 100,250 "
            "cells");
}

TEST(PhotoOverItsPageMessageTest, NamesThePhotoAndThePage) {
  EXPECT_EQ(PhotoOverItsPageMessage("/p/Photo.html", "/p/Photo.html"),
            "The photo \"/p/Photo.html\" would be written over by its own page \"/p/Photo.html\"");
}

// The path is named as it is, quotes and all; the opener's reason follows
// only when it gave one.
TEST(LaunchFailureTextTest, NamesTheTargetAndTheOpenersReason) {
  EXPECT_EQ(LaunchFailureText("/home/安/a \"b\"/Photo.html", ""),
            "Cannot open \"/home/安/a \"b\"/Photo.html\" in the browser.");
  // The reason follows after one space and gets no full stop of its own.
  EXPECT_EQ(LaunchFailureText("https://example.org/", "xdg-open: no method"),
            "Cannot open \"https://example.org/\" in the browser. xdg-open: no method");
  EXPECT_EQ(LaunchFailureText("C:\\50% & co\\Photo.html", ""),
            "Cannot open \"C:\\50% & co\\Photo.html\" in the browser.");
}

TEST(DonationPromptTest, HasItsCaptionAndItsLinesWithTheirGaps) {
  EXPECT_EQ(DonationPromptCaption(), "捐助『Tavrel』?");
  EXPECT_EQ(DonationPromptText(),
            "本软件是属于免费软件 not useful,but fun\n\n\n\n"
            "如果阁下愿意对『Tavrel』进行捐助\n\n"
            "只需要点击[是]即可到底本人博客获取信息\n\n"
            "以及为什么需要各位捐赠的原因\n\n"
            "所有捐赠的资金全部用于购买域名以及空间所用！\n\n\n\n"
            "点击[否]进入软件或者退出本对话框");
}

// The full stop goes after characters whose code is above the full stop's.
struct FullStopCase {
  const char* name;
  const char* message;
  // Equal to message where no full stop is added.
  const char* shown;
};

class ErrorBoxTextTest : public testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxTextTest, FollowsTheFullStopRule) {
  EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// The last character is weighed against the full stop's code, 46: '3' is 51 and '/' is 47, so both
// gain one, while '-' at 45 and ',' at 44 do not. The Chinese rows end in UTF-8 bytes of 0x80 and
// above, which a comparison as signed char would take for negative numbers. An empty message has
// no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(FullStopCase{"Letter", "JPEG error #53", "JPEG error #53."},
                    FullStopCase{"Digit", "Error 7", "Error 7."},
                    FullStopCase{"ChineseCharacter", "无法打开", "无法打开."},
                    FullStopCase{"FullWidthExclamation", "错误！", "错误！."},
                    FullStopCase{"FullStop", "Done.", "Done."},
                    FullStopCase{"Space", "Trailing ", "Trailing "},
                    FullStopCase{"Comma", "a,", "a,"}, FullStopCase{"Hyphen", "a-", "a-"},
                    FullStopCase{"ClosingParenthesis", "(a)", "(a)"},
                    FullStopCase{"QuotationMark", "\"a\"", "\"a\""},
                    FullStopCase{"ExclamationMark", "a!", "a!"},
                    FullStopCase{"SlashIsAboveTheFullStop", "a/", "a/."},
                    FullStopCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mosaiku::rules
