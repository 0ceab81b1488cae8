/*
 * Checks how a time of day becomes the clock's text, and how the settings for that text are
 * derived from a locale or its time pattern. Qt Test runs each slot once for every row that its
 * _data partner adds, and the rows hold both input and expected result. Formatting and pattern
 * reading are tested apart with settings built by hand, then realLocales runs both together on
 * Qt's own locale data.
 */
#include <QLocale>
#include <QTest>

#include "ClockText.h"
#include "UiTestProgram.h"

using mosaiku::ui::ClockPanelText;
using mosaiku::ui::ClockTime;
using mosaiku::ui::RegionalTimeSettings;
using mosaiku::ui::TimeSettingsFromLocale;
using mosaiku::ui::TimeSettingsFromPattern;

// Lets the struct travel through the test table's columns and QFETCH. It has to stand at global
// scope, before the first use as a column type.
Q_DECLARE_METATYPE(RegionalTimeSettings)

namespace {

// Leaves the twelve-hour fields at their defaults, so the rows that use it also depend on a
// default of 24 hours.
RegionalTimeSettings TwentyFourHour(bool leadingZero, QChar separator = QLatin1Char(':')) {
  RegionalTimeSettings settings;
  settings.LeadingZero = leadingZero;
  settings.Separator = separator;
  return settings;
}

RegionalTimeSettings TwelveHour(bool leadingZero, bool designatorBefore, const QString& am,
                                const QString& pm) {
  RegionalTimeSettings settings;
  settings.LeadingZero = leadingZero;
  settings.TwelveHour = true;
  settings.DesignatorBefore = designatorBefore;
  settings.AmText = am;
  settings.PmText = pm;
  return settings;
}

const QString kAm = QStringLiteral("AM");
const QString kPm = QStringLiteral("PM");

}  // namespace

class ClockTextTest : public QObject {
  Q_OBJECT

 private slots:
  void clockTime_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<RegionalTimeSettings>("settings");
    QTest::addColumn<QString>("expected");

    QTest::newRow("24 h with leading zero") << QTime(9, 5, 7) << TwentyFourHour(true) << "09:05:07";
    QTest::newRow("24 h without leading zero")
        << QTime(9, 5, 7) << TwentyFourHour(false) << "9:05:07";
    QTest::newRow("24 h midnight") << QTime(0, 0, 0) << TwentyFourHour(false) << "0:00:00";
    QTest::newRow("24 h afternoon") << QTime(14, 5, 7) << TwentyFourHour(true) << "14:05:07";
    // Hour 0 must read as 12 AM and hour 12 as 12 PM. A plain remainder by 12 would give 0 for
    // both.
    QTest::newRow("US 12 h at 00:xx")
        << QTime(0, 30, 9) << TwelveHour(false, false, kAm, kPm) << "12:30:09 AM";
    QTest::newRow("US 12 h at 12:00:00")
        << QTime(12, 0, 0) << TwelveHour(false, false, kAm, kPm) << "12:00:00 PM";
    // The 999 ms are dropped, not rounded: rounding up would give 12:00:00 PM.
    QTest::newRow("US 12 h one second before noon")
        << QTime(11, 59, 59, 999) << TwelveHour(false, false, kAm, kPm) << "11:59:59 AM";
    QTest::newRow("US 12 h at 14:05:07")
        << QTime(14, 5, 7) << TwelveHour(false, false, kAm, kPm) << "2:05:07 PM";
    QTest::newRow("12 h with leading zero")
        << QTime(14, 5, 7) << TwelveHour(true, false, kAm, kPm) << "02:05:07 PM";
    // The designator goes in front with one space after it, and the hour still has no leading
    // zero.
    QTest::newRow("designator before the time")
        << QTime(14, 5, 7)
        << TwelveHour(false, true, QStringLiteral("上午"), QStringLiteral("下午"))
        << "下午 2:05:07";
    QTest::newRow("designator before, morning")
        << QTime(9, 0, 0) << TwelveHour(false, true, QStringLiteral("오전"), QStringLiteral("오후"))
        << "오전 9:00:00";
    QTest::newRow("another separator")
        << QTime(7, 8, 9) << TwentyFourHour(true, QLatin1Char('.')) << "07.08.09";
  }

  void clockTime() {
    QFETCH(QTime, time);
    QFETCH(RegionalTimeSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(ClockTime(time, settings), expected);
  }

  // The label ends in a full-width colon with the time directly behind it, while the colons inside
  // the time are the plain separator from the settings.
  void panelTextHasFullWidthColonAndNoSpace() {
    QCOMPARE(ClockPanelText(QTime(14, 5, 7), TwelveHour(false, false, kAm, kPm)),
             QStringLiteral("系统时间：2:05:07 PM"));
  }

  void settingsFromPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("leadingZero");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<bool>("designatorBefore");
    QTest::addColumn<QString>("separator");

    QTest::newRow("24 h, leading zero") << "HH:mm:ss" << true << false << false << ":";
    QTest::newRow("24 h, no leading zero") << "H:mm:ss" << false << false << false << ":";
    // The designator makes this a twelve-hour pattern, and the time zone mark at the end must
    // change nothing.
    QTest::newRow("US style") << "h:mm:ss AP t" << false << true << false << ":";
    QTest::newRow("designator first") << "AP h:mm:ss" << false << true << true << ":";
    QTest::newRow("lower-case designator, zero") << "hh:mm:ss ap" << true << true << false << ":";
    QTest::newRow("dot separator") << "H.mm.ss" << false << false << false << ".";
    // Quoted text directly after the hour counts as the separator, without its quotes. The quoted
    // h must not be taken for a second hour field.
    QTest::newRow("quoted separator") << "HH'h'mm" << true << false << false << "h";
    // The quoted word contains an a. Read as a designator, it would stand before the hour and turn
    // designatorBefore true.
    QTest::newRow("quoted text before the hour") << "'at' h:mm a" << false << true << false << ":";
  }

  void settingsFromPattern() {
    QFETCH(QString, pattern);
    QFETCH(bool, leadingZero);
    QFETCH(bool, twelveHour);
    QFETCH(bool, designatorBefore);
    QFETCH(QString, separator);

    // The designator texts are expected back unchanged for every row, also for 24-hour patterns
    // that do not show them.
    const RegionalTimeSettings settings =
        TimeSettingsFromPattern(pattern, QStringLiteral("am"), QStringLiteral("pm"));
    QCOMPARE(settings.LeadingZero, leadingZero);
    QCOMPARE(settings.TwelveHour, twelveHour);
    QCOMPARE(settings.DesignatorBefore, designatorBefore);
    QCOMPARE(QString(settings.Separator), separator);
    QCOMPARE(settings.AmText, QStringLiteral("am"));
    QCOMPARE(settings.PmText, QStringLiteral("pm"));
  }

  // The patterns Qt really hands out for a few locales give the clocks people
  // there expect.
  void realLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    // All rows format 14:05:07, an afternoon time whose hour differs between the two clocks: 2 or
    // 14.
    QTest::newRow("en_US") << "en_US"
                           << "2:05:07 PM";
    QTest::newRow("de_DE") << "de_DE"
                           << "14:05:07";
    QTest::newRow("fi_FI") << "fi_FI"
                           << "14.05.07";
    // Here the designator must come from the locale as well as its place before the time.
    QTest::newRow("ko_KR") << "ko_KR"
                           << "오후 2:05:07";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "14:05:07";
  }

  void realLocales() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(ClockTime(QTime(14, 5, 7), TimeSettingsFromLocale(QLocale(locale))), expected);
  }
};

MOSAIKU_UI_TEST(ClockTextTest, None)
#include "ClockTextTest.moc"
