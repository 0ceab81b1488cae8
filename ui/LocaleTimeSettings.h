#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include "mosaiku/rules/ClockText.h"

namespace mosaiku::ui {

// Reads the clock's settings out of a locale's time pattern (Qt's "h:mm AP"
// style): the hour's letter count, the first character after the hour,
// whether and where an AM/PM field stands.
rules::RegionalTimeSettings TimeSettingsFromPattern(const QString& pattern, const QString& amText,
                                                    const QString& pmText);

// The settings of a locale, read from its short time pattern: the long one
// spells the time out in words in some locales ("h시 m분 s초").
rules::RegionalTimeSettings TimeSettingsFromLocale(const QLocale& locale);

// Qt's time as the clock reads it; milliseconds are dropped, never rounded up.
inline rules::TimeOfDay TimeOfDayOf(const QTime& time) {
  return {time.hour(), time.minute(), time.second()};
}

}  // namespace mosaiku::ui
