#pragma once

#include <string>

namespace mosaiku::rules {

// The parts of the user's regional settings that the status-bar clock uses.
// Each window reads them from its own toolkit or system.
struct RegionalTimeSettings {
  bool LeadingZero = true;        // "09" rather than "9"
  bool TwelveHour = false;        // 1 to 12 with a designator, rather than 0 to 23
  bool DesignatorBefore = false;  // "PM 2:05:07" rather than "2:05:07 PM"
  std::string Separator = ":";    // the first character of the locale's separator, UTF-8
  std::string AmText = "AM";
  std::string PmText = "PM";

  friend bool operator==(const RegionalTimeSettings&, const RegionalTimeSettings&) = default;
};

// A time of day to the second, 0 to 23 hours.
struct TimeOfDay {
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The time as the clock shows it: hour, separator, two-digit minutes,
// separator, two-digit seconds, and the designator on a 12-hour clock.
std::string ClockTime(TimeOfDay time, const RegionalTimeSettings& settings);

// The text of the clock's status panel: "系统时间：" and the time.
std::string ClockPanelText(TimeOfDay time, const RegionalTimeSettings& settings);

}  // namespace mosaiku::rules
