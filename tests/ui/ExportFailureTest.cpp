// A convert that cannot write its page shows why in the error box, asks
// nothing, and never leaves a half-written page in place of the last good one.
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

#include "FakePlatform.h"
#include "Main.h"
#include "TestImages.h"
#include "UnprivilegedRow.h"

using mosaiku::ui::MessageIcon;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

// A file size limit makes the disk "fill up" after 64 KB; a write past it
// fails with EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  FileSizeLimit() : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &oldLimit_);
    rlimit limit = oldLimit_;
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &oldLimit_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*oldHandler_)(int);
  rlimit oldLimit_{};
};

}  // namespace

class ExportFailureTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row first exports a small page successfully (cell size 50), then
  // spoils the program folder and exports again at cell size 1 (4 MB).
  void failedExport_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("error");  // %1: the page's path
    QTest::addColumn<bool>("pageSurvives");

    QTest::newRow("program folder vanished")
        << "vanished"
        << "Cannot create file \"%1\". No such file or directory." << false;
    QTest::newRow("program folder is a regular file")
        << "file"
        << "Cannot create file \"%1\". Not a directory." << false;
    QTest::newRow("read-only program folder")
        << "read-only"
        << "Cannot create file \"%1\". Permission denied." << true;
    QTest::newRow("disk fills up part-way") << "full"
                                            << "Cannot write file \"%1\". File too large." << true;
  }

  void failedExport() {
    QFETCH(QString, failure);
    QFETCH(QString, error);
    QFETCH(bool, pageSurvives);
    if (failure == "read-only" && mosaiku::testing_support::PermissionsStopNothing()) {
      RunThisRowUnprivileged();
      return;
    }
    QTemporaryDir root;
    const QString photo = root.filePath(QStringLiteral("photo.jpg"));
    WriteJpeg(photo, 400, 300, [](int x, int y) { return IndexColor(x, y, 400); });
    const QString programFolder = root.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString page = programFolder + QStringLiteral("/Photo.html");

    FakePlatform platform;
    platform.executableFolder = programFolder;
    platform.fileChoices = {photo};
    TMainFrm window(platform);
    window.btLoad->click();
    window.tbCellSize->setValue(50);
    window.btConvertToHtml->click();
    const QByteArray previous = ReadAll(page);
    QVERIFY(previous.contains("<tr height=50>"));
    QCOMPARE(platform.questions.size(), 1u);

    window.tbCellSize->setValue(1);
    if (failure == "vanished") {
      QVERIFY(QDir(programFolder).removeRecursively());
    } else if (failure == "file") {
      QVERIFY(QDir(programFolder).removeRecursively());
      QFile plain(programFolder);
      QVERIFY(plain.open(QIODevice::WriteOnly));
    } else if (failure == "read-only") {
      QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner);
    }
    {
      std::optional<FileSizeLimit> limit;
      if (failure == "full") {
        limit.emplace();
      }
      window.btConvertToHtml->click();
    }

    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
    QCOMPARE(platform.messages[0].text, error.arg(page));
    QCOMPARE(platform.questions.size(), 1u);  // no question after a failed write
    QVERIFY(platform.openedUrls.empty());
    if (pageSurvives) {
      QCOMPARE(ReadAll(page), previous);
      QCOMPARE(
          QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
          QStringList{QStringLiteral("Photo.html")});
    }
    // The window goes on: the picture is still loaded and exportable.
    QVERIFY(window.Loaded);
    QCOMPARE(window.windowTitle(), photo);
    if (pageSurvives) {
      QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      window.btConvertToHtml->click();
      QCOMPARE(platform.messages.size(), 1u);
      QVERIFY(ReadAll(page).contains("<tr height=1>"));
    }
  }
};

QTEST_MAIN(ExportFailureTest)
#include "ExportFailureTest.moc"
