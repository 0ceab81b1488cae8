// The clock as Qt's locales give its settings; the clock text itself is the
// rules' (tests/rules).
#include <QLocale>
#include <QTest>

#include "LocaleTimeSettings.h"
#include "UiTestProgram.h"

using mosaiku::rules::ClockTime;
using mosaiku::rules::RegionalTimeSettings;
using mosaiku::ui::TimeOfDayOf;
using mosaiku::ui::TimeSettingsFromLocale;
using mosaiku::ui::TimeSettingsFromPattern;

// Qt Test runs each test function once for every row that the function of the same name ending in
// _data makes.
class ClockTextTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsFromPattern_data() {
    // Each row streams its values in the order of these columns, and QFETCH finds them by name and
    // type.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("leadingZero");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<bool>("designatorBefore");
    QTest::addColumn<QString>("separator");

    QTest::newRow("24 h, leading zero") << "HH:mm:ss" << true << false << false << ":";
    QTest::newRow("24 h, no leading zero") << "H:mm:ss" << false << false << false << ":";
    QTest::newRow("US style") << "h:mm:ss AP t" << false << true << false << ":";
    QTest::newRow("designator first") << "AP h:mm:ss" << false << true << true << ":";
    QTest::newRow("lower-case designator, zero") << "hh:mm:ss ap" << true << true << false << ":";
    QTest::newRow("dot separator") << "H.mm.ss" << false << false << false << ".";
    // The quoted h is literal text between the fields, not a second hour field, so it is the
    // separator.
    QTest::newRow("quoted separator") << "HH'h'mm" << true << false << false << "h";
    // The a inside 'at' must not count as the designator: that would put it before the hour. The
    // real one follows the minutes.
    QTest::newRow("quoted text before the hour") << "'at' h:mm a" << false << true << false << ":";
    QTest::newRow("separator beyond ASCII") << "H時mm" << false << false << false << "時";
    // One character here is two UTF-16 units in a QString; a separator cut after the first unit
    // would not compare equal.
    QTest::newRow("separator beyond the BMP")
        << "H\U0001F550mm" << false << false << false << "\U0001F550";
  }

  void settingsFromPattern() {
    QFETCH(QString, pattern);
    QFETCH(bool, leadingZero);
    QFETCH(bool, twelveHour);
    QFETCH(bool, designatorBefore);
    QFETCH(QString, separator);

    // The designator texts are passed in, so the rows depend on no locale, and both must come back
    // unchanged, even for 24-hour patterns.
    const RegionalTimeSettings settings =
        TimeSettingsFromPattern(pattern, QStringLiteral("am"), QStringLiteral("pm"));
    QCOMPARE(settings.LeadingZero, leadingZero);
    QCOMPARE(settings.TwelveHour, twelveHour);
    QCOMPARE(settings.DesignatorBefore, designatorBefore);
    QCOMPARE(QString::fromStdString(settings.Separator), separator);
    QCOMPARE(QString::fromStdString(settings.AmText), QStringLiteral("am"));
    QCOMPARE(QString::fromStdString(settings.PmText), QStringLiteral("pm"));
  }

  // The patterns Qt really hands out for a few locales give the clocks people
  // there expect.
  void realLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en_US") << "en_US"
                           << "2:05:07 PM";
    QTest::newRow("de_DE") << "de_DE"
                           << "14:05:07";
    QTest::newRow("fi_FI") << "fi_FI"
                           << "14.05.07";
    QTest::newRow("ko_KR") << "ko_KR"
                           << "오후 2:05:07";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "14:05:07";
  }

  // The time 14:05:07 tells the clocks apart: the hour is 14 or 2, and the minutes and seconds
  // need their leading zeros in both. The ko_KR row also has its designator before the hour.
  void realLocales() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(
                 ClockTime(TimeOfDayOf(QTime(14, 5, 7)), TimeSettingsFromLocale(QLocale(locale)))),
             expected);
  }

  // Qt's time carries milliseconds; the clock drops them, never rounds up.
  void millisecondsAreDropped() {
    // Rounding 11:59:59.999 up would carry through every field to 12:00:00, so each of the three
    // checks would notice it.
    const mosaiku::rules::TimeOfDay time = TimeOfDayOf(QTime(11, 59, 59, 999));
    QCOMPARE(time.Hour, 11);
    QCOMPARE(time.Minute, 59);
    QCOMPARE(time.Second, 59);
  }
};

MOSAIKU_UI_TEST(ClockTextTest, None)
#include "ClockTextTest.moc"
