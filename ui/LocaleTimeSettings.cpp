/*
 * Scans a time pattern once, noting where the first hour field and the first AM/PM letter stand
 * outside quotes, then derives the clock's settings from those positions. The locale version feeds
 * its short pattern and its AM and PM texts through the same scan.
 */
#include "LocaleTimeSettings.h"

namespace mosaiku::ui {
namespace {

bool IsDesignatorLetter(QChar c) {
  return c == QLatin1Char('a') || c == QLatin1Char('A');
}

bool IsHourLetter(QChar c) {
  return c == QLatin1Char('h') || c == QLatin1Char('H');
}

// The character at `at` as UTF-8, both halves of a surrogate pair included.
std::string CharacterAt(const QString& text, qsizetype at) {
  // Half a surrogate pair has no valid UTF-8 form of its own.
  const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
  return text.mid(at, length).toStdString();
}

}  // namespace

rules::RegionalTimeSettings TimeSettingsFromPattern(const QString& pattern, const QString& amText,
                                                    const QString& pmText) {
  rules::RegionalTimeSettings settings;
  settings.AmText = amText.toStdString();
  settings.PmText = pmText.toStdString();

  qsizetype hourAt = -1;
  qsizetype hourLength = 0;
  qsizetype designatorAt = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    // Text in single quotes is literal, not a field.
    if (c == QLatin1Char('\'')) {
      // A doubled quote toggles twice and so leaves the state as it was.
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      continue;
    }
    if (IsHourLetter(c) && hourAt < 0) {
      hourAt = i;
      // Stops on the last hour letter, since the outer loop steps past it.
      while (i + 1 < pattern.size() && pattern[i + 1] == c) {
        ++i;
      }
      hourLength = i - hourAt + 1;
    } else if (IsDesignatorLetter(c) && designatorAt < 0) {
      designatorAt = i;
    }
  }

  // "h:mm AP" gives hourAt 0, hourLength 1 and designatorAt 5: no leading zero, twelve hours,
  // designator after.
  settings.LeadingZero = hourLength >= 2;
  settings.TwelveHour = designatorAt >= 0;
  settings.DesignatorBefore = settings.TwelveHour && hourAt >= 0 && designatorAt < hourAt;
  qsizetype separatorAt = hourAt + hourLength;
  // A quoted separator ("H'h'mm") stands after its opening quote.
  if (hourAt >= 0 && separatorAt < pattern.size() && pattern[separatorAt] == QLatin1Char('\'')) {
    ++separatorAt;
  }
  if (hourAt >= 0 && separatorAt < pattern.size()) {
    // With no hour, or nothing after it, the default separator stays.
    settings.Separator = CharacterAt(pattern, separatorAt);
  }
  return settings;
}

rules::RegionalTimeSettings TimeSettingsFromLocale(const QLocale& locale) {
  return TimeSettingsFromPattern(locale.timeFormat(QLocale::ShortFormat), locale.amText(),
                                 locale.pmText());
}

}  // namespace mosaiku::ui
