// File names that are not valid UTF-8 (a Latin-1 "café" is "caf\xE9") open
// through the argument, the dialog and a drop, and their errors name the
// real file.
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "DroppedFile.h"
#include "FakePlatform.h"
#include "Main.h"
#include "PathText.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "WindowProgram.h"

using mosaiku::ui::FromNativeName;
using mosaiku::ui::ShownName;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::ToNativeName;
using namespace mosaiku::ui::testing_support;

namespace {

// A folder holding a photo and a text file under Latin-1 names.
struct Latin1Files {
  QTemporaryDir folder;
  std::string photo = folder.path().toStdString() + "/caf\xE9.jpg";
  std::string text = folder.path().toStdString() + "/r\xE9sum\xE9.jpg";

  // QTemporaryDir lists the folder as Qt decodes it, so it cannot remove
  // these names itself.
  ~Latin1Files() {
    std::error_code ignored;
    std::filesystem::remove_all(folder.path().toStdString(), ignored);
  }

  Latin1Files() {
    const QString made = folder.filePath(QStringLiteral("made.jpg"));
    WriteJpeg(made, 39, 41, [](int x, int y) { return mosaiku::MakeColor(x * 6, y * 6, 90); });
    std::filesystem::rename(made.toStdString(), photo);
    QFile textFile(folder.filePath(QStringLiteral("made.txt")));
    QVERIFY(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a picture");
    textFile.close();
    std::filesystem::rename(textFile.fileName().toStdString(), text);
  }
};

}  // namespace

class NativeNameTest : public QObject {
  Q_OBJECT

 private slots:
  void namesSurviveTheTripThroughText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.jpg") << QStringLiteral("café.jpg");
    QTest::newRow("Latin-1") << QByteArray("caf\xE9.jpg") << QStringLiteral("caf\uFFFD.jpg");
    QTest::newRow("cut sequence") << QByteArray("\xE6\x97.jpg")
                                  << QStringLiteral("\uFFFD\uFFFD.jpg");
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("encoded surrogate")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
  }

  void namesSurviveTheTripThroughText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString text = FromNativeName(bytes.toStdString());
    QCOMPARE(QByteArray::fromStdString(ToNativeName(text)), bytes);
    QCOMPARE(ShownName(text), shown);
  }

  void latin1NamedPhotoOpensFromTheArgument() {
    Latin1Files files;
    const auto parsed = mosaiku::ui::ParseWindowArguments({FromNativeName(files.photo)});
    FakePlatform platform;
    TMainFrm window(platform);
    window.LoadChosenFile(parsed.file);
    QVERIFY(window.Model().Loaded());
    QCOMPARE(window.windowTitle(), ShownName(FromNativeName(files.photo)));
  }

  // Qt's dialog lists the folder with U+FFFD for the byte; the file it shows
  // is the one loaded.
  void latin1NamedPhotoOpensFromTheDialog() {
    Latin1Files files;
    const QString asListed = QString::fromUtf8(files.photo);
    QCOMPARE(mosaiku::ui::WithNativeNames(asListed), FromNativeName(files.photo));
    FakePlatform platform;
    platform.fileChoices = {mosaiku::ui::WithNativeNames(asListed)};
    TMainFrm window(platform);
    window.btLoad->click();
    QVERIFY(window.Model().Loaded());
    QVERIFY(platform.messages.empty());
  }

  void latin1NamedPhotoOpensFromADrop() {
    Latin1Files files;
    QMimeData data;
    data.setUrls({QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(files.photo).toPercentEncoding("/"))});
    QCOMPARE(mosaiku::ui::DroppedFile(&data), FromNativeName(files.photo));
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_VERIFY2(window.Model().Loaded(), qPrintable(platform.log.join(QLatin1Char('\n'))));
  }

  // A page written into a folder whose name is not UTF-8 is named in the
  // question as the window holds the name, byte for byte.
  void questionNamesAPageFolderThatIsNotUtf8() {
    Latin1Files files;
    const std::string programFolder = files.folder.path().toStdString() + "/bin \xE9t\xE9";
    std::filesystem::create_directory(programFolder);
    FakePlatform platform;
    platform.executableFolder = FromNativeName(programFolder);
    TMainFrm window(platform);
    window.LoadChosenFile(FromNativeName(files.photo));
    window.btConvertToHtml->click();
    QVERIFY2(platform.messages.empty(), qPrintable(platform.log.join(QLatin1Char('\n'))));
    QVERIFY(std::filesystem::is_regular_file(programFolder + "/Photo.html"));
    QCOMPARE(platform.questions.size(), std::size_t{1});
    QCOMPARE(platform.questions[0].text, QStringLiteral("Are you want to Browser Photo.htm?\n") +
                                             FromNativeName(programFolder + "/Photo.html"));
  }

  // A file that is no picture fails for what it holds, not as a missing
  // file; a missing file's error shows its name as the system does.
  void errorsAreTheRealFilesOwn() {
    Latin1Files files;
    FakePlatform platform;
    TMainFrm window(platform);
    // The load's error, as its box shows it.
    const auto errorOf = [&](const std::string& path) {
      platform.messages.clear();
      window.LoadChosenFile(FromNativeName(path));
      return platform.messages.empty() ? QString() : platform.messages.back().text;
    };
    const QString notAPicture = errorOf(files.text);
    QVERIFY2(notAPicture.startsWith(QStringLiteral("JPEG error #")), qPrintable(notAPicture));
    const std::string missing = files.folder.path().toStdString() + "/gon\xE9.jpg";
    const QString missingError = errorOf(missing);
    QVERIFY2(
        missingError.contains(QStringLiteral("\"%1\"").arg(ShownName(FromNativeName(missing)))),
        qPrintable(missingError));
    QVERIFY(!window.Model().Loaded());
  }
};

MOSAIKU_UI_TEST(NativeNameTest, Widgets)
#include "NativeNameTest.moc"
