/*
 * Drives the main window through its buttons and track bars, with FakePlatform answering the
 * dialogs, and checks what a load and a convert leave behind. Inputs writes the files, a test
 * queues their paths as dialog answers, and a click on btLoad uses one up. The convert tests then
 * press btConvertToHtml and read Photo.html back from the folder set as the platform's executable
 * folder. Answers must be queued before the click that needs them: an empty queue means Cancel in
 * the dialog and No to a question.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <map>
// jerror.h needs jpeglib.h's types; both need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "FakePlatform.h"
#include "JpegFixtures.h"
#include "Main.h"
#include "PathText.h"
#include "PictureFixtures.h"
#include "StartupPicture.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"

using mosaiku::ui::MessageIcon;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::ToPath;
using namespace mosaiku::ui::testing_support;

namespace {

// Also used for binary content, as the file isn't opened in text mode and the bytes go out
// unchanged. A failed QVERIFY returns from this helper alone: the test is marked as failed, but
// its caller runs on.
void WriteText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A folder of inputs: two photos and two files that fail to load.
struct Inputs {
  // Declared before `paths` because the constructor builds the paths from it; the files vanish
  // with this object, so it must outlive the window's loads.
  QTemporaryDir folder;
  std::map<QString, QString> paths;

  Inputs() {
    paths["good"] = folder.filePath(QStringLiteral("照片 one.jpg"));
    paths["other"] = folder.filePath(QStringLiteral("other.jpg"));
    paths["bad"] = folder.filePath(QStringLiteral("notes.jpg"));
    // Gets a path but is never written, so that opening it fails.
    paths["missing"] = folder.filePath(QStringLiteral("gone.jpg"));
    // The factors keep the colours within a byte: red reaches 38 * 6 = 228, green 40 * 6 = 240,
    // and blue stays between 88 and 166.
    WriteJpeg(paths["good"], 39, 41, [](int x, int y) {
      return mosaiku::MakeColor(uint8_t(x * 6), uint8_t(y * 6), uint8_t(128 + x - y));
    });
    // Another size and other colours than "good", so neither picture can pass for the other in a
    // comparison.
    WriteJpeg(paths["other"], 57, 23,
              [](int x, int y) { return mosaiku::MakeColor(200, uint8_t(x * 4), uint8_t(y * 9)); });
    WriteText(paths["bad"], "This is a text file, not a JPEG.\n");
  }

  // An empty key gives an empty path, which the rows use for "no file". An unknown key makes at()
  // throw, so a misspelt input isn't taken for an empty one.
  QString operator[](const QString& key) const { return key.isEmpty() ? QString() : paths.at(key); }
};

// Reads with the JPEG loader itself at 24 bits. For a file with a colour profile this gives the
// stored colours, which loadConvertsAnEmbeddedProfile depends on.
mosaiku::Picture Decoded(const QString& path) {
  return mosaiku::LoadJpegFile(ToPath(path), 24);
}

}  // namespace

// Each test creates its own platform and window, the platform first, so that it is still there
// when the window is destroyed.
class LoadAndConvertTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row is a sequence of choices in the open dialog ("cancel" or an
  // input) and what the window holds afterwards.
  void loadStates_data() {
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("caption");  // an input, or "" for the start caption
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("fileName");  // an input, or "" for none
    QTest::addColumn<QString>("picture");   // an input, or "" for the start-up picture
    QTest::addColumn<QString>("error");     // the error box text, with %1 for the path

    // The number comes from the library's header, so the text follows the libjpeg in use. Filling
    // it in uses up the marker, and loadStates therefore puts no path into this text.
    const QString noSoi = QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
    const QString cannotOpen =
        QStringLiteral("Cannot open file \"%1\". No such file or directory.");
    QTest::newRow("success") << QStringList{"good"} << "good" << true << "good"
                             << "good"
                             << "";
    QTest::newRow("cancel at first") << QStringList{"cancel"} << "" << false << ""
                                     << ""
                                     << "";
    // FileName takes the failed choice while the caption and the picture stay those of the start.
    QTest::newRow("bad file at first load") << QStringList{"bad"} << "" << false << "bad"
                                            << "" << noSoi;
    QTest::newRow("missing file at first load")
        << QStringList{"missing"} << "" << false << "missing"
        << "" << cannotOpen;
    QTest::newRow("bad file after a good load")
        << QStringList{"good", "bad"} << "good" << true << "bad"
        << "good" << noSoi;
    // Cancel differs from a failed load: FileName keeps the earlier choice too, and no box
    // appears.
    QTest::newRow("cancel after a good load")
        << QStringList{"good", "cancel"} << "good" << true << "good"
        << "good"
        << "";
    QTest::newRow("second good load replaces the first")
        << QStringList{"good", "other"} << "other" << true << "other"
        << "other"
        << "";
    // The one expected box belongs to the first choice; the good load after it must add none.
    QTest::newRow("good load after a failed one")
        << QStringList{"bad", "good"} << "good" << true << "good"
        << "good" << noSoi;
  }

  void loadStates() {
    QFETCH(QStringList, choices);
    QFETCH(QString, caption);
    QFETCH(bool, loaded);
    QFETCH(QString, fileName);
    QFETCH(QString, picture);
    QFETCH(QString, error);
    Inputs inputs;
    FakePlatform platform;
    TMainFrm window(platform);
    for (const QString& choice : choices) {
      // One answer is queued for each click, and nullopt plays Cancel. The same window serves the
      // whole sequence, so state left by one choice is carried into the next.
      platform.fileChoices.push_back(choice == "cancel" ? std::nullopt
                                                        : std::optional(inputs[choice]));
      window.btLoad->click();
    }

    QCOMPARE(window.windowTitle(),
             caption.isEmpty() ? QStringLiteral("Mosaiku Ver1.0") : inputs[caption]);
    QCOMPARE(window.Model().Loaded(), loaded);
    QCOMPARE(window.FileName(), inputs[fileName]);
    // Without a successful load the box must still show the start-up picture, decoded here at 24
    // bits to match FakePlatform's default depth.
    const mosaiku::Picture expected =
        picture.isEmpty() ? mosaiku::ui::DecodeStartupPicture(24) : Decoded(inputs[picture]);
    QVERIFY(SamePixels(window.Image1->CurrentPicture(), expected));
    if (error.isEmpty()) {
      QVERIFY(platform.messages.empty());
    } else {
      QCOMPARE(platform.messages.size(), 1u);
      QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
      QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
      // Works because no row holds both failing inputs; a row with both would need to say which
      // one its box names.
      const QString failed = choices.contains("bad") ? inputs["bad"] : inputs["missing"];
      QCOMPARE(platform.messages[0].text, error.contains("%1") ? error.arg(failed) : error);
    }

    // The dialog: the JPEG filter first, the name box empty at first and then
    // the last confirmed choice, loaded or not.
    QCOMPARE(platform.dialogs.size(), static_cast<size_t>(choices.size()));
    // For "good", "cancel" the first dialog has an empty name and the second the path of "good".
    // For "bad", "good" the second dialog shows the path of "bad", although it didn't load.
    QString previous;
    for (qsizetype i = 0; i < choices.size(); ++i) {
      const auto& dialog = platform.dialogs[static_cast<size_t>(i)];
      QCOMPARE(dialog.Filters.front().Text, QStringLiteral("jpeg( *.jpg)"));
      QCOMPARE(dialog.FileName, previous);
      // A cancelled dialog confirms nothing, so the name expected in the next one stays as it was.
      if (choices[i] != "cancel") {
        previous = inputs[choices[i]];
      }
    }
  }

  // The depth read at start decides how colour files decode: a palette on
  // displays of 8 bits or less.
  void loadDecodesForTheDisplayDepth_data() {
    // The pixel format travels as an int, since a column's type must be known to Qt's meta-type
    // system and int already is.
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("format");
    QTest::newRow("24-bit display") << 24 << int(mosaiku::Picture::PixelFormat::Rgb24);
    QTest::newRow("8-bit display") << 8 << int(mosaiku::Picture::PixelFormat::Indexed8);
  }

  void loadDecodesForTheDisplayDepth() {
    QFETCH(int, depth);
    QFETCH(int, format);
    Inputs inputs;
    FakePlatform platform;
    platform.displayDepth = depth;
    platform.fileChoices = {inputs["good"]};
    TMainFrm window(platform);
    // Changed between the window's creation and the load: in the 8-bit row a second reading would
    // find 32 and no longer call for a palette.
    platform.displayDepth = 32;  // read once, at start
    window.btLoad->click();
    QCOMPARE(int(window.Image1->CurrentPicture().Format()), format);
  }

  // A photo with a colour profile is converted at load, so the picture box,
  // the probe and the page, which all read the loaded picture, show sRGB.
  void loadConvertsAnEmbeddedProfile() {
    namespace fixtures = mosaiku::testing_support;
    const std::vector<std::uint8_t> file =
        fixtures::WithIccProfile(fixtures::MakeJpeg({.name = "p3"}),
                                 fixtures::MakeRgbProfile(fixtures::RgbSpace::DisplayP3));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p3.jpg"));
    WriteText(path, QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
    FakePlatform platform;
    platform.fileChoices = {path};
    TMainFrm window(platform);

    window.btLoad->click();

    const mosaiku::Picture& shown = window.Image1->CurrentPicture();
    // Two references from the same bytes: DecodePicture applies the profile, while Decoded gives
    // the colours as stored.
    const mosaiku::Picture converted = mosaiku::DecodePicture(file, 24);
    const mosaiku::Picture stored = Decoded(path);
    QCOMPARE(shown.Width(), converted.Width());
    bool storedDiffers = false;
    for (int y = 0; y < converted.Height(); ++y) {
      for (int x = 0; x < converted.Width(); ++x) {
        QCOMPARE(shown.Pixel(x, y), converted.Pixel(x, y));
        // Becomes true at the first pixel that the conversion changed. Without the final check the
        // test would also pass if the profile had no effect and both references were equal.
        storedDiffers = storedDiffers || stored.Pixel(x, y) != converted.Pixel(x, y);
      }
    }
    QVERIFY(storedDiffers);
  }

  void loadedPictureIsPaintedStretched() {
    Inputs inputs;
    FakePlatform platform;
    platform.fileChoices = {inputs["good"]};
    TMainFrm window(platform);
    window.btLoad->click();
    const mosaiku::Picture expected = Decoded(inputs["good"]);
    // Grabs what the widget really paints, not the picture it holds. (393, 278) is the last pixel
    // of the 394 x 279 box and (38, 40) the last of the picture: 393 * 39 / 394 rounds down to 38,
    // and 278 * 41 / 279 to 40.
    const QImage painted = window.Image1->grab().toImage();
    // 39 x 41 over 394 x 279: the box's corners show the picture's corners.
    for (const auto& [box, pixel] :
         {std::pair{QPoint(0, 0), QPoint(0, 0)}, std::pair{QPoint(393, 278), QPoint(38, 40)},
          std::pair{QPoint(393, 0), QPoint(38, 0)}, std::pair{QPoint(0, 278), QPoint(0, 40)}}) {
      const mosaiku::TColor c = expected.Pixel(pixel.x(), pixel.y());
      QCOMPARE(painted.pixel(box),
               qRgb(mosaiku::RedOf(c), mosaiku::GreenOf(c), mosaiku::BlueOf(c)));
    }
  }

  void convertBeforeAnyLoadWritesNothing() {
    QTemporaryDir programFolder;
    const QString page = programFolder.filePath(QStringLiteral("Photo.html"));
    // An existing page shows more than an absent one would: its text must survive the press, so
    // neither a new page nor an emptied file goes unnoticed.
    WriteText(page, "an older page");
    FakePlatform platform;
    platform.executableFolder = programFolder.path();
    TMainFrm window(platform);
    // Moving a track bar must not count as having something to convert.
    window.tbCellSize->setValue(9);
    window.btConvertToHtml->click();
    QCOMPARE(ReadAll(page), QByteArray("an older page"));
    QVERIFY(platform.questions.empty());
    QVERIFY(platform.messages.empty());
    QVERIFY(platform.openedUrls.empty());
  }

  // The page beside the executable is the writer's page for the loaded
  // picture and the positions at the press; the shell opens it only on Yes.
  void convertWritesThePageThenAsks_data() {
    // The first row stands for the start positions, which the test takes to be cell size 1 with
    // spacing and padding 0.
    QTest::addColumn<int>("cellSize");  // 0: the track bars are left as they start
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("answer");
    QTest::newRow("start positions, No") << 0 << 0 << 0 << false;
    QTest::newRow("7, 3, 2, Yes") << 7 << 3 << 2 << true;
    QTest::newRow("largest cells, Yes") << 50 << 10 << 10 << true;
  }

  void convertWritesThePageThenAsks() {
    QFETCH(int, cellSize);
    QFETCH(int, spacing);
    QFETCH(int, padding);
    QFETCH(bool, answer);
    Inputs inputs;
    QTemporaryDir root;
    // A program folder whose name a command line would mangle.
    const QString programFolder = root.filePath(QStringLiteral("My \"Programs\" #1"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString page = programFolder + QStringLiteral("/Photo.html");
    // Left-over text after a shorter new page would show in the full comparison with the reference
    // below.
    WriteText(page, "an older, longer page that must be replaced whole");

    FakePlatform platform;
    platform.executableFolder = programFolder;
    platform.fileChoices = {inputs["good"]};
    platform.yesNoAnswers = {answer};
    TMainFrm window(platform);
    window.btLoad->click();
    // All three bars are set or none, decided by the cell size alone, so a row with cell size 0
    // must also have 0 for the other two.
    if (cellSize > 0) {
      window.tbCellSize->setValue(cellSize);
      window.TrackBar2->setValue(spacing);
      window.TrackBar3->setValue(padding);
    }
    window.btConvertToHtml->click();
    // Moving a track bar afterwards does not touch the written page.
    window.tbCellSize->setValue(3);

    const QString reference = root.filePath(QStringLiteral("reference.html"));
    // Cell size 0 in a row becomes 1 here, the position the untouched track bar is expected to
    // have.
    const mosaiku::TableSettings settings{cellSize > 0 ? cellSize : 1, spacing, padding};
    mosaiku::SaveHtmlTable(Decoded(inputs["good"]), settings, ToPath(reference));
    QCOMPARE(ReadAll(page), ReadAll(reference));

    // And the converter's page for the same file and numbers, byte for byte.
    const QString converted = root.filePath(QStringLiteral("converted.html"));
    // The arguments go to the program as a list without a shell, so spaces and non-ASCII letters
    // in the paths need no quoting. The result must be 0; QProcess::execute returns a negative
    // number when the program can't be started or crashes.
    QCOMPARE(QProcess::execute(
                 QStringLiteral(MOSAIKU_CONVERT_PROGRAM),
                 {QStringLiteral("-q"), QStringLiteral("-c"), QString::number(settings.CellSize),
                  QStringLiteral("-s"), QString::number(spacing), QStringLiteral("-p"),
                  QString::number(padding), QStringLiteral("-o"), converted, inputs["good"]}),
             0);
    QCOMPARE(ReadAll(page), ReadAll(converted));

    QVERIFY(platform.messages.empty());
    QCOMPARE(platform.questions.size(), 1u);
    QCOMPARE(platform.questions[0].caption, QStringLiteral("Brownser?"));
    // The page's path on a line of its own, beneath the question.
    QCOMPARE(platform.questions[0].text,
             QStringLiteral("Are you want to Browser Photo.htm?\n") + page);
    if (answer) {
      QCOMPARE(platform.openedUrls.size(), 1u);
      QVERIFY(platform.openedUrls[0].isLocalFile());
      // The folder's name holds a '#', which starts the fragment when a URL is parsed from plain
      // text. The path must come back from the URL unchanged.
      QCOMPARE(platform.openedUrls[0].toLocalFile(), page);
      // A launch that fails after the question names the page.
      platform.launchFailures[0](QStringLiteral("no handler"));
      QCOMPARE(platform.messages.size(), 1u);
      QCOMPARE(platform.messages[0].text,
               QStringLiteral("Cannot open \"%1\" in the browser. no handler.").arg(page));
    } else {
      QVERIFY(platform.openedUrls.empty());
    }
  }

  void convertTwiceOverwritesAndAsksEachTime() {
    Inputs inputs;
    QTemporaryDir programFolder;
    FakePlatform platform;
    platform.executableFolder = programFolder.path();
    platform.fileChoices = {inputs["good"]};
    // Yes to the first press and No to the second, so two questions but one opened page are
    // expected.
    platform.yesNoAnswers = {true, false};
    TMainFrm window(platform);
    window.btLoad->click();
    window.btConvertToHtml->click();
    window.tbCellSize->setValue(5);
    window.btConvertToHtml->click();
    const QString page = programFolder.filePath(QStringLiteral("Photo.html"));
    // The first page was written with the starting cell size and the second with 5, so this row
    // height proves that the file was written again.
    QVERIFY(ReadAll(page).contains("<tr height=5>"));
    QCOMPARE(platform.questions.size(), 2u);
    QCOMPARE(platform.openedUrls.size(), 1u);
  }

  void convertIntoAMissingFolderIsReportedWithoutAsking() {
    Inputs inputs;
    QTemporaryDir root;
    FakePlatform platform;
    // The folder is named but not created, so creating the page fails and the error must take the
    // place of the question.
    platform.executableFolder = root.filePath(QStringLiteral("no such folder"));
    platform.fileChoices = {inputs["good"]};
    TMainFrm window(platform);
    window.btLoad->click();
    window.btConvertToHtml->click();
    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(platform.messages[0].text,
             QStringLiteral("Cannot create file \"%1/Photo.html\". No such file or directory.")
                 .arg(platform.executableFolder));
    QVERIFY(platform.questions.empty());
    // The window goes on: the next convert into a real folder works.
    platform.executableFolder = root.path();
    // The folder is changed while the window lives, so this passes only if it is asked for again
    // at the press. The loaded picture must also have survived the failed convert, as nothing is
    // loaded again. No answer is queued, so the question gets No and no page is opened.
    window.btConvertToHtml->click();
    QVERIFY(QFile::exists(root.filePath(QStringLiteral("Photo.html"))));
  }
};

MOSAIKU_UI_TEST(LoadAndConvertTest, Widgets)
#include "LoadAndConvertTest.moc"
