/*
 * Passes callables to RunGuarded with a FakePlatform and checks the messages that the fake
 * recorded. In the data-driven test, a row's number picks what is thrown and its text is what the
 * single error box must show.
 */
#include <QTest>
#include <stdexcept>

#include "ErrorBox.h"
#include "FakePlatform.h"
#include "UiTestProgram.h"
#include "mosaiku/core/Error.h"

using mosaiku::ui::MessageIcon;
using mosaiku::ui::RunGuarded;
using mosaiku::ui::testing_support::FakePlatform;

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever a handler throws ends in one standard error box; nothing escapes.
  void guardShowsEveryKindOfException_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // The shown text ends in a full stop that the thrown one lacks: "Permission denied" becomes
    // "Permission denied."
    QTest::newRow("program error") << 0 << "Cannot open file \"/x/照片.jpg\". Permission denied.";
    QTest::newRow("standard exception") << 1 << "vector.";
    QTest::newRow("out of memory") << 2 << "Not enough memory.";
    QTest::newRow("not an exception class") << 3 << "Unexpected error.";
  }

  void guardShowsEveryKindOfException() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    FakePlatform platform;
    RunGuarded(platform, nullptr, [kind] {
      switch (kind) {
        case 0:
          throw mosaiku::Error("Cannot open file \"/x/照片.jpg\". Permission denied");
        case 1:
          throw std::length_error("vector");
        case 2:
          throw std::bad_alloc();
        default:
          // An int does not derive from std::exception, so a handler for that class would miss it.
          throw 42;
      }
    });
    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
    QCOMPARE(platform.messages[0].text, shown);
  }

  void guardStaysQuietWhenNothingIsThrown() {
    FakePlatform platform;
    bool ran = false;
    RunGuarded(platform, nullptr, [&] { ran = true; });
    // Without this check, a guard that skipped its callable would pass too, as it also leaves no
    // messages.
    QVERIFY(ran);
    QVERIFY(platform.messages.empty());
  }
};

MOSAIKU_UI_TEST(ErrorBoxTest, None)
#include "ErrorBoxTest.moc"
