// A convert that cannot write its page shows why in the error box, asks
// nothing, and never leaves a half-written page in place of the last good one.
// A program folder that refuses the page for lack of permission sends it to
// the documents folder instead.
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
#include "UiTestProgram.h"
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
    QTest::addColumn<QString>("error");  // %1: the page's path, %2: the documents page's
    QTest::addColumn<bool>("pageSurvives");

    QTest::newRow("program folder vanished")
        << "vanished"
        << "Cannot create file \"%1\". No such file or directory." << false;
    QTest::newRow("program folder is a regular file")
        << "file"
        << "Cannot create file \"%1\". Not a directory." << false;
    QTest::newRow("read-only program and documents folders")
        << "read-only"
        << "Cannot create file \"%2\". Permission denied." << true;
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
    const QString documents = root.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));

    FakePlatform platform;
    platform.executableFolder = programFolder;
    platform.documentsFolder = documents;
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
      // Neither may take the page, new or replaced.
      QFile::setPermissions(page, QFile::ReadOwner);
      QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner);
      QFile::setPermissions(documents, QFile::ReadOwner | QFile::ExeOwner);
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
    QCOMPARE(platform.messages[0].text,
             error.replace(QStringLiteral("%1"), page)
                 .replace(QStringLiteral("%2"), documents + QStringLiteral("/Photo.html")));
    QCOMPARE(platform.questions.size(), 1u);  // no question after a failed write
    QVERIFY(platform.openedUrls.empty());
    if (pageSurvives) {
      QCOMPARE(ReadAll(page), previous);
      QCOMPARE(
          QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
          QStringList{QStringLiteral("Photo.html")});
    }
    // The window goes on: the picture is still loaded and exportable.
    QVERIFY(window.Model().Loaded());
    QCOMPARE(window.windowTitle(), photo);
    if (pageSurvives) {
      QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner);
      window.btConvertToHtml->click();
      QCOMPARE(platform.messages.size(), 1u);
      QVERIFY(ReadAll(page).contains("<tr height=1>"));
    }
  }

  // An installed copy: the program folder, or the page in it, may not be
  // written, so the page goes to the documents folder, made if missing, and
  // the question names it.
  void refusedProgramFolderSendsThePageToDocuments_data() {
    QTest::addColumn<bool>("pageReadOnly");  // else the folder is, with no page in it
    QTest::newRow("read-only program folder") << false;
    QTest::newRow("read-only page in the program folder") << true;
  }

  void refusedProgramFolderSendsThePageToDocuments() {
    QFETCH(bool, pageReadOnly);
    if (mosaiku::testing_support::PermissionsStopNothing()) {
      RunThisRowUnprivileged();
      return;
    }
    QTemporaryDir root;
    const QString photo = root.filePath(QStringLiteral("photo.jpg"));
    WriteJpeg(photo, 40, 30, [](int x, int y) { return IndexColor(x, y, 40); });
    const QString programFolder = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString programPage = programFolder + QStringLiteral("/Photo.html");
    if (pageReadOnly) {
      QFile older(programPage);
      QVERIFY(older.open(QIODevice::WriteOnly));
      older.write("an older page");
      older.close();
      QFile::setPermissions(programPage, QFile::ReadOwner);
    } else {
      QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString documents = root.filePath(QStringLiteral("home/Documents"));

    FakePlatform platform;
    platform.executableFolder = programFolder;
    platform.documentsFolder = documents;
    platform.fileChoices = {photo};
    platform.yesNoAnswers = {true};
    TMainFrm window(platform);
    window.btLoad->click();
    window.tbCellSize->setValue(3);
    window.btConvertToHtml->click();

    const QString page = documents + QStringLiteral("/Photo.html");
    QVERIFY2(platform.messages.empty(), qPrintable(platform.log.join(QLatin1Char('\n'))));
    QVERIFY(ReadAll(page).contains("<tr height=3>"));
    if (pageReadOnly) {
      QCOMPARE(ReadAll(programPage), QByteArray("an older page"));
    } else {
      QVERIFY(!QFile::exists(programPage));
    }
    QCOMPARE(platform.questions.size(), 1u);
    QCOMPARE(platform.questions[0].caption, QStringLiteral("Brownser?"));
    QCOMPARE(platform.questions[0].text,
             QStringLiteral("Are you want to Browser Photo.htm?\n") + page);
    QCOMPARE(platform.openedUrls.size(), 1u);
    QCOMPARE(platform.openedUrls[0].toLocalFile(), page);
    QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The loader goes by a file's first bytes, so a JPEG named Photo.html in
  // the page's folder loads; its page would replace it. Refused in the error
  // box, the photo untouched; the window goes on.
  void pageOverTheLoadedPhoto_data() {
    QTest::addColumn<QString>("loadedName");  // in the program folder
    QTest::addColumn<QString>("link");        // what Photo.html is there
    QTest::newRow("photo named Photo.html") << "Photo.html"
                                            << "";
    QTest::newRow("Photo.html a link to the photo") << "photo.jpg"
                                                    << "symbolic";
    QTest::newRow("Photo.html a hard link of the photo") << "photo.jpg"
                                                         << "hard";
  }

  void pageOverTheLoadedPhoto() {
    QFETCH(QString, loadedName);
    QFETCH(QString, link);
    QTemporaryDir root;
    const QString programFolder = root.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString photo = programFolder + QLatin1Char('/') + loadedName;
    WriteJpeg(photo, 40, 30, [](int x, int y) { return IndexColor(x, y, 40); });
    const QString page = programFolder + QStringLiteral("/Photo.html");
    if (link == "symbolic") {
      QVERIFY(QFile::link(photo, page));
    } else if (link == "hard") {
      QCOMPARE(::link(photo.toLocal8Bit().constData(), page.toLocal8Bit().constData()), 0);
    }
    const QByteArray photoBytes = ReadAll(photo);

    FakePlatform platform;
    platform.executableFolder = programFolder;
    platform.documentsFolder = root.filePath(QStringLiteral("Documents"));
    platform.fileChoices = {photo};
    platform.yesNoAnswers = {true};
    TMainFrm window(platform);
    window.btLoad->click();
    QVERIFY(window.Model().Loaded());
    window.btConvertToHtml->click();

    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
    QCOMPARE(platform.messages[0].text, QStringLiteral("The photo \"%1\" would be written over by "
                                                       "its own page \"%2\"")
                                            .arg(photo, page));
    QVERIFY(platform.questions.empty());
    QVERIFY(ReadAll(photo) == photoBytes);
    QCOMPARE(QDir(programFolder)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             link.isEmpty() ? 1 : 2);
    QVERIFY(window.btConvertToHtml->isEnabled());
  }
};

MOSAIKU_UI_TEST(ExportFailureTest, Widgets)
#include "ExportFailureTest.moc"
