/*
 * Turns a time of day into clock text by the regional settings, and puts the panel's label in
 * front of it.
 */
#include "mosaiku/rules/ClockText.h"

namespace mosaiku::rules {
namespace {

std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string ClockTime(TimeOfDay time, const RegionalTimeSettings& settings) {
  int hour = time.Hour;
  if (settings.TwelveHour) {
    // Hours 0 and 12 both leave 0 here and are shown as 12, while 13 becomes 1.
    hour %= 12;
    if (hour == 0) {
      hour = 12;
    }
  }
  const std::string hourText = settings.LeadingZero ? TwoDigits(hour) : std::to_string(hour);
  const std::string clock = hourText + settings.Separator + TwoDigits(time.Minute) +
                            settings.Separator + TwoDigits(time.Second);
  if (!settings.TwelveHour) {
    return clock;
  }
  // Chosen by the 24-hour value, as `hour` has been folded by now: 0 to 11 take the AM text.
  const std::string& designator = time.Hour < 12 ? settings.AmText : settings.PmText;
  return settings.DesignatorBefore ? designator + ' ' + clock : clock + ' ' + designator;
}

std::string ClockPanelText(TimeOfDay time, const RegionalTimeSettings& settings) {
  return "系统时间：" + ClockTime(time, settings);
}

}  // namespace mosaiku::rules
