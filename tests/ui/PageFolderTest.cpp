// Where the real platform sends the window's page: the rule itself is the
// rules' (tests/rules).
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "QtPlatform.h"
#include "UiTestProgram.h"
#include "UnprivilegedRow.h"

class PageFolderTest : public QObject {
  Q_OBJECT

 private slots:
  // The real platform: a copy whose folder the user may not write (this test
  // program's folder, run as another user) writes into that user's documents
  // folder under their home.
  void installedCopyWritesIntoTheHomeDocumentsFolder() {
    // As root the test starts its own program again without the rights, asking for just this test
    // function, and judges that run.
    if (mosaiku::testing_support::PermissionsStopNothing()) {
      const QString row = QString::fromLatin1(QTest::currentTestFunction());
      const mosaiku::testing_support::ProgramRun run =
          mosaiku::testing_support::RunThisProgramUnprivileged(
              {mosaiku::ui::testing_support::RunningUiTest(), row.toStdString()});
      // The exit code is not enough: a skipped test also ends with 0, so the PASS line itself is
      // looked for.
      const std::string passed = "PASS   : PageFolderTest::" + row.toStdString() + "()";
      QVERIFY2(run.status == 0 && run.out.find(passed) != std::string::npos,
               (run.out + run.err).c_str());
      return;
    }
    // In a writable folder the page would go beside the program, and the documents folder would
    // not come into play.
    if (QFileInfo(QCoreApplication::applicationDirPath()).isWritable()) {
      QSKIP("this test program's folder is writable: run the suite as root, or as another user");
    }
    QTemporaryDir home;
    // Both are set before the platform is asked. Qt takes the documents folder from the user-dirs
    // file in the configuration folder and, as there is none here, falls back to Documents under
    // the home.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    mosaiku::ui::QtPlatform platform;
    QCOMPARE(platform.PageFolder(), home.filePath(QStringLiteral("Documents")));
    // The folder did not exist in the fresh home, so asking for the page folder has to create it.
    QVERIFY(QDir(home.filePath(QStringLiteral("Documents"))).exists());
  }
};

MOSAIKU_UI_TEST(PageFolderTest, Widgets)
#include "PageFolderTest.moc"
