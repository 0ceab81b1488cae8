#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace mosaiku::ui {

// The parts of the user's regional settings that the status-bar clock uses.
struct RegionalTimeSettings {
  bool LeadingZero = true;        // "09" rather than "9"
  bool TwelveHour = false;        // 1 to 12 with a designator, rather than 0 to 23
  bool DesignatorBefore = false;  // "PM 2:05:07" rather than "2:05:07 PM"
  QChar Separator = QLatin1Char(':');
  QString AmText = QStringLiteral("AM");
  QString PmText = QStringLiteral("PM");

  friend bool operator==(const RegionalTimeSettings&, const RegionalTimeSettings&) = default;
};

// The time as the clock shows it: hour, separator, two-digit minutes,
// separator, two-digit seconds, and the designator on a 12-hour clock.
// Milliseconds are dropped, never rounded up.
QString ClockTime(const QTime& time, const RegionalTimeSettings& settings);

// The text of the clock's status panel: "系统时间：" and the time.
QString ClockPanelText(const QTime& time, const RegionalTimeSettings& settings);

// Reads the settings out of a locale's time pattern (Qt's "h:mm AP" style):
// the hour's letter count, the first character after the hour, whether and
// where an AM/PM field stands.
RegionalTimeSettings TimeSettingsFromPattern(const QString& pattern, const QString& amText,
                                             const QString& pmText);

// The settings of a locale, read from its short time pattern: the long one
// spells the time out in words in some locales ("h시 m분 s초").
RegionalTimeSettings TimeSettingsFromLocale(const QLocale& locale);

}  // namespace mosaiku::ui
