// Where the window's page goes: beside the program while it may be written
// there, in the documents folder when that folder refuses it for lack of
// permission, and beside the program for every other fault, which the write
// then reports.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "PageFolder.h"
#include "QtPlatform.h"
#include "UiTestProgram.h"
#include "UnprivilegedRow.h"
#include "mosaiku/core/Error.h"

using mosaiku::ui::ChoosePageFolder;
using namespace mosaiku::ui::testing_support;

namespace {

// The owner may list and enter such a folder but cannot create or remove entries in it.
constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;

// Must return void, because a failing QVERIFY returns from the function it stands in; the calling
// test then goes on.
void WriteFile(const QString& path, QFile::Permissions permissions) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("an older page");
  file.close();
  // Comes last, since a file that is already read-only could not be opened for writing.
  QVERIFY(file.setPermissions(permissions));
}

}  // namespace

class PageFolderTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row sets up a program folder, perhaps with an older page in it, and says whether the
  // documents folder should be chosen instead.
  void choice_data() {
    QTest::addColumn<QString>("programFolder");  // as left for the choice
    QTest::addColumn<QString>("pageThere");      // "", "writable" or "read-only"
    QTest::addColumn<bool>("documentsKnown");
    QTest::addColumn<bool>("toDocuments");

    QTest::newRow("writable program folder") << "writable"
                                             << "" << true << false;
    QTest::newRow("read-only program folder") << "read-only"
                                              << "" << true << true;
    // Overwriting a file takes write permission on the file and not on its folder, so the older
    // page can be replaced where it is.
    QTest::newRow("writable page in a read-only program folder") << "read-only"
                                                                 << "writable" << true << false;
    // The reverse case: the folder would take a new file, but the page that is there refuses the
    // write.
    QTest::newRow("read-only page in a writable program folder") << "writable"
                                                                 << "read-only" << true << true;
    // A folder that is gone, or is a file as in the next row, is not a lack of permission, so the
    // choice stays with the program.
    QTest::newRow("vanished program folder") << "vanished"
                                             << "" << true << false;
    QTest::newRow("program folder that is a file") << "file"
                                                   << "" << true << false;
    // An unknown documents folder is passed as an empty path, which leaves nowhere else to go.
    QTest::newRow("read-only program folder, no documents folder") << "read-only"
                                                                   << "" << false << false;
  }

  void choice() {
    QFETCH(QString, programFolder);
    QFETCH(QString, pageThere);
    QFETCH(bool, documentsKnown);
    QFETCH(bool, toDocuments);
    // Root may write despite the permission bits, so the read-only rows would prove nothing; the
    // row is run again without those rights.
    if (mosaiku::testing_support::PermissionsStopNothing()) {
      RunThisRowUnprivileged();
      return;
    }
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin"));
    const QString documents = root.filePath(QStringLiteral("home/Documents"));
    if (programFolder == "file") {
      // A plain file takes the place of the program folder.
      WriteFile(program, QFile::ReadOwner | QFile::WriteOwner);
    } else if (programFolder != "vanished") {
      QVERIFY(QDir().mkpath(program));
    }
    if (!pageThere.isEmpty()) {
      WriteFile(program + QStringLiteral("/Photo.html"),
                pageThere == "writable" ? QFile::ReadOwner | QFile::WriteOwner
                                        : QFile::Permissions(QFile::ReadOwner));
    }
    // Has to follow the writing of the page, which could not be created once the folder is
    // read-only.
    if (programFolder == "read-only") {
      QVERIFY(QFile::setPermissions(program, kReadOnlyFolder));
    }

    const QString chosen = ChoosePageFolder(program, documentsKnown ? documents : QString());

    QCOMPARE(chosen, toDocuments ? documents : program);
    QCOMPARE(QDir(documents).exists(), toDocuments);  // made only when it is used
    // The temporary folder can only be cleared if the entries of the program folder may be removed
    // again.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // An installed copy (a "bin" whose sibling "share" holds the desktop entry,
  // under any prefix) writes into the documents folder even where it could
  // write beside itself, as root can; a build folder's copy stays put.
  void installedCopyWritesIntoTheDocumentsFolder_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("desktopEntry");
    QTest::addColumn<bool>("toDocuments");
    QTest::newRow("package layout") << "usr/bin"
                                    << "usr/share/applications/mosaiku.desktop" << true;
    QTest::newRow("any prefix") << "opt/my tools/bin"
                                << "opt/my tools/share/applications/mosaiku.desktop" << true;
    // An empty entry means that no desktop file is made.
    QTest::newRow("build folder's bin") << "build/bin"
                                        << "" << false;
    // The entry has to be in the share folder right beside bin: for usr/bin that is usr/share, and
    // usr/local/share does not count.
    QTest::newRow("entry elsewhere") << "usr/bin"
                                     << "usr/local/share/applications/mosaiku.desktop" << false;
    // The entry is where a bin folder would find it, but the program's folder is called games, so
    // the copy does not count as installed.
    QTest::newRow("not a bin folder") << "usr/games"
                                      << "usr/share/applications/mosaiku.desktop" << false;
  }

  void installedCopyWritesIntoTheDocumentsFolder() {
    QFETCH(QString, programFolder);
    QFETCH(QString, desktopEntry);
    QFETCH(bool, toDocuments);
    QTemporaryDir root;
    const QString program = root.filePath(programFolder);
    const QString documents = root.filePath(QStringLiteral("home/Documents"));
    QVERIFY(QDir().mkpath(program));
    if (!desktopEntry.isEmpty()) {
      QVERIFY(QDir().mkpath(QFileInfo(root.filePath(desktopEntry)).path()));
      WriteFile(root.filePath(desktopEntry), QFile::ReadOwner | QFile::WriteOwner);
    }
    // The program folder is writable in all these rows, so the layout alone decides.
    QCOMPARE(ChoosePageFolder(program, documents), toDocuments ? documents : program);
    QCOMPARE(QDir(documents).exists(), toDocuments);
  }

  // A documents folder that cannot be made is an error with the system's reason.
  void documentsFolderThatCannotBeMadeSaysWhy() {
    if (mosaiku::testing_support::PermissionsStopNothing()) {
      RunThisRowUnprivileged();
      return;
    }
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(program));
    // The desktop entry makes this an installed copy, which forces the choice of the documents
    // folder; the home made read-only below then keeps that folder from being created.
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/applications"))));
    WriteFile(root.filePath(QStringLiteral("usr/share/applications/mosaiku.desktop")),
              QFile::ReadOwner);
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QFile::setPermissions(home, kReadOnlyFolder));
    const QString documents = home + QStringLiteral("/Documents");
    QString error;
    // If nothing is thrown the error stays empty and the comparison below fails.
    try {
      ChoosePageFolder(program, documents);
    } catch (const mosaiku::Error& e) {
      error = QString::fromStdString(e.what());
    }
    // Restored before the comparison, which returns from the test on failure and would leave a
    // folder that cannot be cleared.
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(error,
             QStringLiteral("Cannot create folder \"%1\". Permission denied").arg(documents));
  }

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
