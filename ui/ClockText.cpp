/*
 * Formats the status-bar clock from a few regional settings, and derives those settings from a
 * locale. TimeSettingsFromLocale passes the locale's short pattern to TimeSettingsFromPattern,
 * which scans it once for the hour and AM/PM fields; ClockTime then builds the text from the
 * result, using the pattern itself no further.
 */
#include "ClockText.h"

namespace mosaiku::ui {
namespace {

QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool IsDesignatorLetter(QChar c) {
  return c == QLatin1Char('a') || c == QLatin1Char('A');
}

bool IsHourLetter(QChar c) {
  return c == QLatin1Char('h') || c == QLatin1Char('H');
}

}  // namespace

QString ClockTime(const QTime& time, const RegionalTimeSettings& settings) {
  int hour = time.hour();
  if (settings.TwelveHour) {
    // Midnight and noon both leave 0 and show as 12; 13 becomes 1.
    hour %= 12;
    if (hour == 0) {
      hour = 12;
    }
  }
  const QString hourText = settings.LeadingZero ? TwoDigits(hour) : QString::number(hour);
  const QString clock = hourText + settings.Separator + TwoDigits(time.minute()) +
                        settings.Separator + TwoDigits(time.second());
  if (!settings.TwelveHour) {
    return clock;
  }
  // Chosen by the 24-hour value, as the reduced hour no longer tells 0 from 12: 0:30 is AM, 12:30
  // is PM.
  const QString& designator = time.hour() < 12 ? settings.AmText : settings.PmText;
  return settings.DesignatorBefore ? designator + QLatin1Char(' ') + clock
                                   : clock + QLatin1Char(' ') + designator;
}

QString ClockPanelText(const QTime& time, const RegionalTimeSettings& settings) {
  return QStringLiteral("系统时间：") + ClockTime(time, settings);
}

RegionalTimeSettings TimeSettingsFromPattern(const QString& pattern, const QString& amText,
                                             const QString& pmText) {
  RegionalTimeSettings settings;
  settings.AmText = amText;
  settings.PmText = pmText;

  // -1 stands for a field not found.
  qsizetype hourAt = -1;
  qsizetype hourLength = 0;
  qsizetype designatorAt = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    // Text in single quotes is literal, not a field.
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      continue;
    }
    // Only the first run of hour letters counts. The inner loop stops on its last letter, so the
    // outer ++i moves on to the character after it.
    if (IsHourLetter(c) && hourAt < 0) {
      hourAt = i;
      while (i + 1 < pattern.size() && pattern[i + 1] == c) {
        ++i;
      }
      hourLength = i - hourAt + 1;
    } else if (IsDesignatorLetter(c) && designatorAt < 0) {
      designatorAt = i;
    }
  }

  // In "AP hh:mm" the designator is at 0 and the hour at 3 with length 2: leading zero,
  // twelve-hour, designator first. Without an hour field the length is 0, so there is no leading
  // zero and the separator keeps its default.
  settings.LeadingZero = hourLength >= 2;
  settings.TwelveHour = designatorAt >= 0;
  settings.DesignatorBefore = settings.TwelveHour && hourAt >= 0 && designatorAt < hourAt;
  qsizetype separatorAt = hourAt + hourLength;
  // A quoted separator ("H'h'mm") stands after its opening quote.
  if (hourAt >= 0 && separatorAt < pattern.size() && pattern[separatorAt] == QLatin1Char('\'')) {
    ++separatorAt;
  }
  if (hourAt >= 0 && separatorAt < pattern.size()) {
    settings.Separator = pattern[separatorAt];
  }
  return settings;
}

RegionalTimeSettings TimeSettingsFromLocale(const QLocale& locale) {
  return TimeSettingsFromPattern(locale.timeFormat(QLocale::ShortFormat), locale.amText(),
                                 locale.pmText());
}

}  // namespace mosaiku::ui
