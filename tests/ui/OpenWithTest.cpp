/*
 * Checks the ways a picture reaches the window from outside: command-line words, a file named at
 * start and a dropped file, along with the screens and displays the program refuses. The loading
 * tests share one pattern. A Files object makes the inputs, a window on a FakePlatform loads one
 * of them, and State turns the outcome into one string that must equal what StateAfterTheDialog
 * gives for the same path. Loads from the start argument and from a drop finish later in the event
 * loop, so those tests poll for the result. Two other tests start the built program itself and
 * compare its exit code and its printed text.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "DisplayCheck.h"
#include "DroppedFile.h"
#include "FakePlatform.h"
#include "HeifFixtures.h"
#include "Main.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "WindowProgram.h"

using mosaiku::ui::ParseWindowArguments;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::WindowArguments;
using namespace mosaiku::ui::testing_support;

namespace {

// A photo, a phone's HEIC photo, a text file named like a photo, and a name
// with nothing behind it.
struct Files {
  // Stays the first member: members are initialised in the order declared, and the four paths
  // below are built from it. Its destructor removes the folder with what was written there.
  QTemporaryDir folder;
  // The slash in "</b>" splits this name, so the file is "b>.jpg" inside a folder "假期 [*] <b>x<".
  // Qt treats "[*]" in a widget's title as the place of its modified mark, and the tags would
  // vanish if shown as rich text, so a name altered on its way to the caption shows up.
  QString photo = folder.filePath(QStringLiteral("假期 [*] <b>x</b>.jpg"));
  QString heic = folder.filePath(QStringLiteral("IMG_0001.HEIC"));
  QString text = folder.filePath(QStringLiteral("notes.jpg"));
  QString missing = folder.filePath(QStringLiteral("gone.jpg"));

  Files() {
    QDir().mkpath(QFileInfo(photo).path());  // "<b>x<" is a folder
    WriteJpeg(photo, 39, 41, [](int x, int y) {
      // The casts lose nothing at 39 x 41: x * 6 ends at 228, y * 6 at 240, and 128 + x - y stays
      // between 88 and 166.
      return mosaiku::MakeColor(uint8_t(x * 6), uint8_t(y * 6), uint8_t(128 + x - y));
    });
    // Both QFile objects are buffered and close when the constructor returns, so the bytes are on
    // disk before a test uses the paths.
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("This is a text file, not a JPEG.\n");
    const std::vector<std::uint8_t> heicBytes = mosaiku::testing_support::MakeHeif(
        {.name = "heic", .colourType = 6, .width = 21, .height = 17});
    QFile heicFile(heic);
    heicFile.open(QIODevice::WriteOnly);
    heicFile.write(reinterpret_cast<const char*>(heicBytes.data()), qint64(heicBytes.size()));
  }

  // A word other than the first three falls through to the missing path, so a misspelt row name
  // would test the missing file without complaint.
  QString operator[](const QString& which) const {
    return which == "photo" ? photo : which == "heic" ? heic : which == "text" ? text : missing;
  }
};

// What a window shows and holds after a load, and the boxes it showed.
QString State(const TMainFrm& window, const FakePlatform& platform) {
  // Collects the boxes since the platform was made, not just those of the last load, so each
  // comparison needs a fresh FakePlatform.
  QStringList boxes;
  for (const auto& box : platform.messages) {
    boxes << box.caption + ": " + box.text;
  }
  // The caption is read from the native window, as Qt handed it over, and is empty until that
  // window exists. The last three texts go in with a single arg call, so a percent marker inside
  // one of them is not filled by another.
  return QStringLiteral("caption=%1 loaded=%2 FileName=%3 next dialog=%4 boxes=[%5]")
      .arg(window.windowHandle() != nullptr ? window.windowHandle()->title() : QString())
      .arg(window.Model().Loaded())
      .arg(window.FileName(), window.OpenDialog1().FileName, boxes.join(" | "));
}

// The window after `path` was chosen in the open dialog, as the reference.
QString StateAfterTheDialog(const QString& path) {
  // Uses its own platform and window, so the reference leaves no trace in the log or boxes of the
  // window under test. The choice is set before the click, and the state is read right after it,
  // without polling: this way of loading has to be finished when click returns.
  FakePlatform platform;
  TMainFrm window(platform);
  window.show();
  platform.fileChoices = {path};
  window.btLoad->click();
  return State(window, platform);
}

QDropEvent Drop(const QMimeData& data) {
  // Built directly in the caller's variable, without a copy. The event keeps only the pointer to
  // the data, so the QMimeData must outlive it.
  return QDropEvent(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
}

}  // namespace

// Qt Test runs each private slot as a test, and one with a partner of the same name plus "_data"
// once per row of that table. As the class has Q_OBJECT and lives in a source file, the generated
// .moc has to be included after it.
class OpenWithTest : public QObject {
  Q_OBJECT

 private slots:
  void arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    // The enum travels as an int both here and in arguments(), because QFETCH insists on the exact
    // type of the column.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    const int run = int(WindowArguments::Action::Run);
    const int help = int(WindowArguments::Action::ShowHelp);
    const int refuse = int(WindowArguments::Action::Refuse);
    // Relative names are expected under the directory the test happens to run in, so the rows hold
    // wherever it is started.
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{} << run << ""
                          << "";
    QTest::newRow("absolute") << QStringList{"/p/a b.jpg"} << run << "/p/a b.jpg"
                              << "";
    QTest::newRow("relative, made absolute")
        << QStringList{"photos/x.jpg"} << run << here + "/photos/x.jpg"
        << "";
    // The two dashes end the options. Without them a word such as "-x.jpg" would be refused as an
    // unknown option, like "-reverse" below.
    QTest::newRow("after --, a name with a dash")
        << QStringList{"--", "-x.jpg"} << run << here + "/-x.jpg"
        << "";
    QTest::newRow("help") << QStringList{"-h"} << help << ""
                          << "";
    // Help wins even over a file named before it, and the file is then left empty.
    QTest::newRow("long help after a file") << QStringList{"a.jpg", "--help"} << help << ""
                                            << "";
    QTest::newRow("version") << QStringList{"--version"}
                             << int(WindowArguments::Action::ShowVersion) << ""
                             << "";
    // QApplication takes options such as -reverse and -style out of the arguments for itself; here
    // they must be refused by name, and only the option is named, not its value.
    QTest::newRow("Qt's -reverse is not ours") << QStringList{"-reverse"} << refuse << ""
                                               << "unknown option '-reverse'";
    QTest::newRow("Qt's -style with a value") << QStringList{"-style", "fusion"} << refuse << ""
                                              << "unknown option '-style'";
    QTest::newRow("two files") << QStringList{"a.jpg", "b.jpg"} << refuse << ""
                               << "one picture at a time: 2 files given";
    QTest::newRow("empty name") << QStringList{""} << refuse << ""
                                << "the file name is empty";
  }

  void arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);
    QFETCH(QString, error);
    const WindowArguments parsed = ParseWindowArguments(arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.file, file);
    QCOMPARE(parsed.error, error);
  }

  // Help and version print to standard output and succeed; where it takes
  // nothing the program says so on standard error and fails.
  void helpAndVersionReportAnOutputThatTakesNothing_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << "--help" << mosaiku::ui::WindowUsage();
    QTest::newRow("version") << "--version" << mosaiku::ui::WindowVersion();
  }

  void helpAndVersionReportAnOutputThatTakesNothing() {
    QFETCH(QString, option);
    QFETCH(QString, expected);
    // The expected text comes from the same functions the program may print from, so two empty
    // texts would match. The fixed beginnings rule that out.
    QVERIFY(expected.startsWith(option == "--version" ? "mosaiku 1." : "Usage: mosaiku"));
    QProcess program;
    program.start(QStringLiteral(MOSAIKU_WINDOW_PROGRAM), {option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), expected);

    QProcess full;
    // On Linux this device opens normally but fails each write with "no space left", which
    // exercises the error path without filling a disk.
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(MOSAIKU_WINDOW_PROGRAM), {option});
    QVERIFY(full.waitForFinished(20000));
    QCOMPARE(full.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(full.readAllStandardError()),
             QStringLiteral("mosaiku: write error: No space left on device\n"));
  }

  // Without a display the program says so in one line and fails, where Qt
  // would abort advising a reinstall; Qt's headless platforms need none.
  void aMissingDisplayIsOneLine_data() {
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("missing");
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("X11 named") << "xcb"
                               << ""
                               << "" << true;
    // Qt reads the platform setting as a list parted by semicolons, with a plugin's options after
    // a colon. Both entries here need a display, and neither has one.
    QTest::newRow("both named, with options") << "wayland-egl;xcb:nomitshm"
                                              << ""
                                              << "" << true;
    QTest::newRow("X11 display") << ""
                                 << ":0"
                                 << "" << false;
    QTest::newRow("Wayland display") << "wayland"
                                     << ""
                                     << "wayland-0" << false;
    QTest::newRow("headless") << "offscreen"
                              << ""
                              << "" << false;
    // One headless entry is enough for the answer to be no, even though xcb stands first and has
    // no display.
    QTest::newRow("headless among others") << "xcb;vnc"
                                           << ""
                                           << "" << false;
  }

  void aMissingDisplayIsOneLine() {
    QFETCH(QString, platforms);
    QFETCH(QString, x11);
    QFETCH(QString, wayland);
    QFETCH(bool, missing);
    QCOMPARE(mosaiku::ui::MissingDisplay(platforms, x11, wayland).has_value(), missing);
  }

  // The program itself, with no display set and with one that does not answer.
  void theProgramWithoutADisplaySaysSo_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << ""
                          << "mosaiku: no display to show the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set); start it from a desktop session\n";
    QTest::newRow("not answering") << ":987654"
                                   << "mosaiku: cannot open the display \":987654\"\n";
  }

  void theProgramWithoutADisplaySaysSo() {
    QFETCH(QString, display);
    QFETCH(QString, message);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      // The child would otherwise inherit the test's own surroundings: a display that works, or a
      // headless platform that needs none, would let it start instead of failing.
      environment.remove(QString::fromLatin1(name));
    }
    // For the "none" row DISPLAY stays unset, rather than being set to an empty text.
    if (!display.isEmpty()) {
      environment.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MOSAIKU_WINDOW_PROGRAM), {});
    QVERIFY(program.waitForFinished(20000));
    // Comes before the exit code, which means something only after a normal exit. An abort inside
    // Qt would fail here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), message);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
  }

  void onlyScreensOfMoreThanEightBitsAreUsed() {
    for (const int depth : {1, 4, 8}) {
      const auto refusal = mosaiku::ui::ScreenRefusal(depth);
      QVERIFY(refusal.has_value());
      QVERIFY(refusal->contains(QStringLiteral("%1 bits per pixel").arg(depth)));
    }
    // Together with the loop above this pins the limit between 8 and 15 bits: 8 is refused, 15 is
    // accepted.
    for (const int depth : {15, 16, 24, 30, 32}) {
      QVERIFY(!mosaiku::ui::ScreenRefusal(depth).has_value());
    }
  }

  // The file named on the command line is loaded once the prompt is answered,
  // exactly as the open dialog's choice: caption, Loaded, FileName, error box.
  void aFileArgumentLoadsAsIfChosen_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("photo") << "photo";
    QTest::newRow("HEIC photo") << "heic";
    QTest::newRow("text file") << "text";
    QTest::newRow("missing file") << "missing";
  }

  void aFileArgumentLoadsAsIfChosen() {
    QFETCH(QString, which);
    const Files files;
    FakePlatform platform;
    TMainFrm window(platform);
    // Called before show, so the window has to keep the path until its start-up question is
    // answered. The hook below notes at each desktop call whether a picture is loaded yet; its
    // first note belongs to that question and must read "not loaded".
    window.LoadAtStart(files[which]);
    QStringList atEachCall;
    platform.onDesktopCall = [&] {
      atEachCall << (window.Model().Loaded() ? "loaded" : "not loaded");
    };

    window.show();
    // QTRY_COMPARE evaluates both sides again on each try, so a new reference window may be opened
    // several times while this one is still loading.
    QTRY_COMPARE(State(window, platform), StateAfterTheDialog(files[which]));
    QCOMPARE(platform.log.front(), QStringLiteral("question: 捐助『Tavrel』?"));
    QCOMPARE(atEachCall.front(), QStringLiteral("not loaded"));
    // Matching the reference is not enough, since both ways could fail alike. This fixes which
    // inputs must load: the JPEG and the HEIC, not the text file or the missing one.
    QCOMPARE(window.Model().Loaded(), which == "photo" || which == "heic");
    if (window.Model().Loaded()) {
      QCOMPARE(window.windowHandle()->title(), files[which]);  // "[*]" and all
    }
    QVERIFY(platform.dialogs.empty());
  }

  // Qt Test finds the table by the test's name, so this forwards to the same four rows.
  void aDroppedFileLoadsAsIfChosen_data() { aFileArgumentLoadsAsIfChosen_data(); }

  void aDroppedFileLoadsAsIfChosen() {
    QFETCH(QString, which);
    const Files files;
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(window.acceptDrops());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files[which])});
    // Sent straight to the window in the order of a real drag, enter before drop. sendEvent
    // returns after the handler has run, so the verdict can be read at once.
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop = Drop(data);
    QCoreApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    // The load waits until the drop is over, so the file manager is not held.
    QCOMPARE(window.FileName(), QString());
    QTRY_COMPARE(State(window, platform), StateAfterTheDialog(files[which]));
  }

  // Anything but one local file is refused, without a box.
  void otherDropsAreRefusedSilently_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("web address") << "web";
    QTest::newRow("two files") << "two";
    QTest::newRow("folder") << "folder";
    QTest::newRow("text") << "text";
    QTest::newRow("remote file") << "remote";
  }

  void otherDropsAreRefusedSilently() {
    QFETCH(QString, what);
    const Files files;
    QMimeData data;
    if (what == "web") {
      data.setUrls({QUrl("https://example.org/photo.jpg")});
    } else if (what == "two") {
      // Both files exist and are local, so only their number can be the reason for refusal.
      data.setUrls({QUrl::fromLocalFile(files.photo), QUrl::fromLocalFile(files.text)});
    } else if (what == "folder") {
      data.setUrls({QUrl::fromLocalFile(files.folder.path())});
    } else if (what == "text") {
      // The path of a real photo, but given as plain text and not as a URL.
      data.setText(files.photo);
    } else {
      data.setUrls({QUrl("sftp://host/photo.jpg")});
    }
    QVERIFY(!mosaiku::ui::DroppedFile(&data).has_value());

    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so an accepted event afterwards can only mean that a handler accepted it. The
    // drop below is treated the same way.
    enter.ignore();
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop = Drop(data);
    drop.ignore();
    QCoreApplication::sendEvent(&window, &drop);
    QVERIFY(!drop.isAccepted());
    // An accepted drop loads only later, so the event loop gets a turn here; otherwise a load
    // wrongly queued would go unnoticed by the checks below.
    QCoreApplication::processEvents();
    // The start-up question is the sole entry allowed, so a box or another question caused by the
    // drop would fail the comparison.
    QCOMPARE(platform.log, QStringList{"question: 捐助『Tavrel』?"});
    QVERIFY(!window.Model().Loaded());
    QCOMPARE(window.FileName(), QString());
  }
};

MOSAIKU_UI_TEST(OpenWithTest, Widgets)
#include "OpenWithTest.moc"
