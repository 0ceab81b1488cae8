#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "DesktopOpener.h"
#include "UiTestProgram.h"

using mosaiku::ui::DesktopOpener;

namespace {

// A stand-in for xdg-open: a shell script in a temporary folder that writes
// its arguments down, waits while a "hold" file exists, says `stderrText` on
// standard error and exits with `exitCode`.
class FakeOpener {
 public:
  FakeOpener(int exitCode, const QByteArray& stderrText) {
    QFile script(Path());
    script.open(QIODevice::WriteOnly);
    script.write(
        "#!/bin/sh\n"
        "printf '%s\\n' \"$#\" \"$@\" > '" +
        dir_.filePath("args").toUtf8() +
        "'\n"
        "while [ -e '" +
        dir_.filePath("hold").toUtf8() +
        "' ]; do sleep 0.02; done\n"
        "printf '" +
        stderrText +
        "' >&2\n"
        "exit " +
        QByteArray::number(exitCode) + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString Path() const { return dir_.filePath("opener"); }
  void Hold() { QFile(dir_.filePath("hold")).open(QIODevice::WriteOnly); }
  void Release() { QFile::remove(dir_.filePath("hold")); }
  // The script's argument count and arguments, one a line.
  QStringList Arguments() const {
    QFile file(dir_.filePath("args"));
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
  }

 private:
  QTemporaryDir dir_;
};

struct Outcome {
  int reports = 0;
  QString reason;
};

}  // namespace

class DesktopOpenerTest : public QObject {
  Q_OBJECT

 private slots:
  // What the opener says on failure is the reason: its last line on standard
  // error, trimmed. Success is silent.
  void theOpenersExitDecides_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stderrText");
    QTest::addColumn<int>("reports");
    QTest::addColumn<QString>("reason");
    QTest::newRow("success") << 0 << QByteArray() << 0 << QString();
    QTest::newRow("success with chatter") << 0 << QByteArray("note\\n") << 0 << QString();
    QTest::newRow("failure, no reason") << 4 << QByteArray() << 1 << QString();
    QTest::newRow("failure, last line")
        << 3
        << QByteArray(
               "[1:1:ERROR] Running as root without --no-sandbox is not supported\\n"
               "xdg-open: no method available for opening \\047x\\047  \\n\\n")
        << 1 << QString("xdg-open: no method available for opening 'x'");
    QTest::newRow("failure, no line end")
        << 1 << QByteArray("no handler") << 1 << QString("no handler");
  }

  void theOpenersExitDecides() {
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stderrText);
    QFETCH(int, reports);
    QFETCH(QString, reason);
    FakeOpener script(exitCode, stderrText);
    DesktopOpener opener(script.Path());
    Outcome outcome;
    opener.Open(QUrl("https://example.org/mosaiku/donate"), [&](const QString& said) {
      ++outcome.reports;
      outcome.reason = said;
    });
    QTRY_VERIFY(opener.Idle());
    QCOMPARE(outcome.reports, reports);
    QCOMPARE(outcome.reason, reason);
  }

  // The target is the opener's one argument, whatever characters it holds.
  void theTargetIsOneArgument_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("argument");
    const QString path = "/tmp/it's \"x\"; rm -rf ~/$HOME `id` 50% #1/Photo.html";
    QTest::newRow("awkward path") << QUrl::fromLocalFile(path) << path;
    QTest::newRow("Chinese path") << QUrl::fromLocalFile("/home/安/照片 1/Photo.html")
                                  << QString("/home/安/照片 1/Photo.html");
    QTest::newRow("address") << QUrl("http://example.org/blog?p=12&lang=zh")
                             << QString("http://example.org/blog?p=12&lang=zh");
  }

  void theTargetIsOneArgument() {
    QFETCH(QUrl, url);
    QFETCH(QString, argument);
    FakeOpener script(0, {});
    DesktopOpener opener(script.Path());
    opener.Open(url, [](const QString&) { QFAIL("reported a failure"); });
    QTRY_VERIFY(opener.Idle());
    QCOMPARE(script.Arguments(), (QStringList{"1", argument}));
  }

  void anOpenerThatCannotStartIsReported() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("no-such-opener");
    DesktopOpener opener(missing);
    Outcome outcome;
    opener.Open(QUrl("https://example.org/"), [&](const QString& said) {
      ++outcome.reports;
      outcome.reason = said;
    });
    QTRY_VERIFY(opener.Idle());
    QCOMPARE(outcome.reports, 1);
    QVERIFY2(outcome.reason.startsWith(missing + " cannot be started: "),
             qPrintable(outcome.reason));
  }

  // Open returns while the opener still runs; its report comes from the event
  // loop once it has ended.
  void nothingWaitsForTheOpener() {
    FakeOpener script(4, "gone\\n");
    script.Hold();
    DesktopOpener opener(script.Path());
    Outcome outcome;
    opener.Open(QUrl("https://example.org/"), [&](const QString& said) {
      ++outcome.reports;
      outcome.reason = said;
    });
    QVERIFY(!opener.Idle());
    QTRY_COMPARE(script.Arguments().size(), 2);  // it is running
    QCOMPARE(outcome.reports, 0);
    script.Release();
    QTRY_VERIFY(opener.Idle());
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.reason, QStringLiteral("gone"));
  }

  // An opener still running when the program ends is stopped, not awaited,
  // and what it would have said is no longer reported.
  void anOpenerStillRunningAtTheEndIsStoppedUnreported() {
    FakeOpener script(4, "too late\\n");
    script.Hold();
    int reports = 0;
    {
      DesktopOpener opener(script.Path());
      opener.Open(QUrl("https://example.org/"), [&](const QString&) { ++reports; });
      QTRY_COMPARE(script.Arguments().size(), 2);
    }
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
  }
};

MOSAIKU_UI_TEST(DesktopOpenerTest, Core)
#include "DesktopOpenerTest.moc"
