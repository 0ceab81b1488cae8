/*
 * Checks the text of a clock time and of the clock panel against strings written out in full. Two
 * helpers build the regional settings, a table of cases pairs them with times, and one
 * parameterised test passes each pair to ClockTime. Two plain tests then cover the panel's text
 * and the default settings. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "mosaiku/rules/ClockText.h"

namespace mosaiku::rules {
namespace {

// TwelveHour and the designator fields keep their defaults. The defaults test compares a result of
// this helper with a fresh RegionalTimeSettings, so setting another field here can break it.
RegionalTimeSettings TwentyFourHour(bool leadingZero, std::string separator = ":") {
  RegionalTimeSettings settings;
  settings.LeadingZero = leadingZero;
  settings.Separator = std::move(separator);
  return settings;
}

// The separator stays at its default, the colon the expected texts show.
RegionalTimeSettings TwelveHour(bool leadingZero, bool designatorBefore, std::string am = "AM",
                                std::string pm = "PM") {
  RegionalTimeSettings settings;
  settings.LeadingZero = leadingZero;
  settings.TwelveHour = true;
  settings.DesignatorBefore = designatorBefore;
  settings.AmText = std::move(am);
  settings.PmText = std::move(pm);
  return settings;
}

struct ClockCase {
  const char* name;
  TimeOfDay time;
  RegionalTimeSettings settings;
  const char* expected;
};

class ClockTimeTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTimeTest, FollowsTheRegionalSettings) {
  EXPECT_EQ(ClockTime(GetParam().time, GetParam().settings), GetParam().expected);
}

// On the twelve-hour clock hour 0 reads 12 AM, hour 12 stays 12 PM and 14 becomes 14 - 12 = 2. The
// leading zero concerns the hour alone: minutes and seconds have two digits in all the cases. One
// space parts the designator from the time, on whichever side it stands.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockTimeTest,
    testing::Values(
        ClockCase{"TwentyFourHourWithLeadingZero", {9, 5, 7}, TwentyFourHour(true), "09:05:07"},
        ClockCase{"TwentyFourHourWithoutLeadingZero", {9, 5, 7}, TwentyFourHour(false), "9:05:07"},
        ClockCase{"TwentyFourHourMidnight", {0, 0, 0}, TwentyFourHour(false), "0:00:00"},
        ClockCase{"TwentyFourHourAfternoon", {14, 5, 7}, TwentyFourHour(true), "14:05:07"},
        ClockCase{
            "TwelveHourAtHalfPastMidnight", {0, 30, 9}, TwelveHour(false, false), "12:30:09 AM"},
        ClockCase{"TwelveHourAtNoon", {12, 0, 0}, TwelveHour(false, false), "12:00:00 PM"},
        ClockCase{
            "TwelveHourOneSecondBeforeNoon", {11, 59, 59}, TwelveHour(false, false), "11:59:59 AM"},
        ClockCase{"TwelveHourAfternoon", {14, 5, 7}, TwelveHour(false, false), "2:05:07 PM"},
        ClockCase{"TwelveHourWithLeadingZero", {14, 5, 7}, TwelveHour(true, false), "02:05:07 PM"},
        ClockCase{"DesignatorBeforeTheTime",
                  {14, 5, 7},
                  TwelveHour(false, true, "上午", "下午"),
                  "下午 2:05:07"},
        ClockCase{"DesignatorBeforeInTheMorning",
                  {9, 0, 0},
                  TwelveHour(false, true, "오전", "오후"),
                  "오전 9:00:00"},
        ClockCase{"AnotherSeparator", {7, 8, 9}, TwentyFourHour(true, "."), "07.08.09"},
        // A separator beyond ASCII is one character of several bytes.
        ClockCase{"SeparatorOfSeveralBytes", {7, 8, 9}, TwentyFourHour(true, "時"), "07時08時09"}),
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

TEST(ClockPanelTextTest, HasFullWidthColonAndNoSpace) {
  EXPECT_EQ(ClockPanelText({14, 5, 7}, TwelveHour(false, false)), "系统时间：2:05:07 PM");
}

TEST(RegionalTimeSettingsTest, DefaultsAreTheTwentyFourHourClockWithColons) {
  EXPECT_EQ(ClockTime({9, 5, 7}, RegionalTimeSettings{}), "09:05:07");
  EXPECT_EQ(RegionalTimeSettings{}, TwentyFourHour(true));
  // A different separator alone must make two settings unequal.
  EXPECT_FALSE(RegionalTimeSettings{} == TwentyFourHour(true, "."));
}

}  // namespace
}  // namespace mosaiku::rules
