// Whatever file is chosen in the open dialog, the window shows either the
// picture or one error box, and a failed load leaves the picture, the caption
// and Loaded as they were; only FileName follows the choice.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>

#include "FakePlatform.h"
#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "Main.h"
#include "PathText.h"
#include "PictureFixtures.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "UnprivilegedRow.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"

using mosaiku::ui::MessageIcon;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::ToPath;
using namespace mosaiku::ui::testing_support;
namespace fixtures = mosaiku::testing_support;

namespace {

// Stands in the error column for the rows whose outcome the loading layer
// decides (its own tests pin those texts): the window must show the same.
const QString kAsTheLoaderEnds = QStringLiteral("<as a load ends>");

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in the file before a loader opens it. An empty vector still creates the file, with a length
// of 0, which the "empty" input relies on.
void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(ToPath(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// `tenth` runs from 0 (an empty file) to 10 (the whole file). The product is taken before the
// division, which rounds down: 645 bytes at tenth 3 give 1935 / 10 = 193 bytes.
std::vector<std::uint8_t> CutAtTenth(int tenth) {
  std::vector<std::uint8_t> jpeg = fixtures::MakeJpeg({.name = "cut"});
  jpeg.resize(jpeg.size() * static_cast<std::size_t>(tenth) / 10);
  return jpeg;
}

// `format` is "png" or "webp"; whatever is not "png" becomes a WebP. The caller also uses the same
// word as the file's extension.
std::vector<std::uint8_t> PngOrWebpCutAtTenth(const QString& format, int tenth) {
  std::vector<std::uint8_t> file =
      format == "png" ? fixtures::MakePng({.name = "cut", .colourType = 6, .width = 41}).bytes
                      : fixtures::MakeWebP({.name = "cut", .alpha = true});
  file.resize(file.size() * static_cast<std::size_t>(tenth) / 10);
  return file;
}

// A HEIC of one coded picture (sides of 64), its coded data at the end.
std::vector<std::uint8_t> MakeSquareHeic() {
  // The row "HEIC declaring another size" quotes these 64 x 64 pixels in its error text, so the
  // sides and that text must change together.
  return fixtures::MakeHeif({.name = "heic", .width = 64, .height = 64});
}

// The HEIF rows: a HEIC and an AVIF that load, and HEIC files that are cut
// ("heic cut N"), garbled in their coded data, or declare another size.
std::vector<std::uint8_t> MakeHeifInput(const QString& kind) {
  if (kind == "avif") {
    return fixtures::MakeHeif({.name = "avif", .colourType = 6, .avif = true});
  }
  if (kind == "heic") {
    return fixtures::MakeHeif({.name = "heic", .colourType = 6, .width = 21});
  }
  // Must be tested before the code at the end of the function. There the third word is read as a
  // number, and "nal" would count as 0 and give an empty file.
  if (kind == "heic one-byte nal") {
    return fixtures::WithOneByteNalInConfiguration(
        fixtures::MakeHeifGrid({.rows = 2, .columns = 2, .width = 128, .height = 128}));
  }
  if (kind.startsWith("heic hostile ")) {
    for (const fixtures::HostileHeifFile& file : fixtures::HostileHeifFiles()) {
      // The third word of the kind is the fixture's name, so this lookup works for names without
      // spaces: "heic hostile a b" would look for "a".
      if (QString::fromStdString(file.name) == kind.section(' ', 2, 2)) {
        return file.bytes;
      }
    }
    // Ends the program, so a name that matches no fixture can't fall through and be tested as some
    // other HEIC.
    qFatal("no hostile HEIF file %s", qPrintable(kind));
  }
  std::vector<std::uint8_t> heic = MakeSquareHeic();
  if (kind == "heic garbled") {
    heic = fixtures::WithGarbledCodedData(heic);
  } else if (kind == "heic declared") {
    heic = fixtures::WithDeclaredHeifSize(heic, 2000, 1500);
  } else {
    // What remains is "heic cut N", whose third word is the tenth to keep: "heic cut 5" leaves the
    // first half of the file.
    heic.resize(heic.size() * static_cast<std::size_t>(kind.section(' ', 2, 2).toInt()) / 10);
  }
  return heic;
}

// Makes the input of a row in `folder` and returns the path to choose.
QString MakeInput(const QString& kind, const QDir& folder) {
  // Catches the whole HEIF family by its prefix, so a new kind that begins with "heic" has to be
  // handled in MakeHeifInput and not further down.
  if (kind.startsWith("heic") || kind == "avif") {
    // A HEIC named .jpg: the first bytes decide.
    const QString path = folder.filePath(kind == "heic" ? QStringLiteral("IMG_0001.jpg")
                                                        : QStringLiteral("photo.heic"));
    WriteBytes(path, MakeHeifInput(kind));
    return path;
  }
  // The names say JPEG: the first bytes decide.
  if (kind == "png") {
    const QString path = folder.filePath(QStringLiteral("screenshot.jpg"));
    WriteBytes(path,
               fixtures::MakePng({.name = "png", .colourType = 3, .transparency = true}).bytes);
    return path;
  }
  if (kind == "webp") {
    const QString path = folder.filePath(QStringLiteral("photo.webp"));
    WriteBytes(path, fixtures::MakeWebP({.name = "webp", .alpha = true}));
    return path;
  }
  // Stored 39 wide and 41 high with EXIF orientation 8, a quarter turn, so the upright picture is
  // 41 x 39. The sides differ so that a turn left out shows up in the size.
  if (kind == "turned") {
    const QString path = folder.filePath(QStringLiteral("phone.jpg"));
    WriteBytes(path, fixtures::WithExifOrientation(
                         fixtures::MakeJpeg({.name = "phone", .width = 39, .height = 41}), 8));
    return path;
  }
  if (kind == "png crc") {
    const QString path = folder.filePath(QStringLiteral("crc.png"));
    // Damages the checksum of the IDAT chunk, the one the expected error text names.
    WriteBytes(path, fixtures::WithBadCrc(fixtures::MakePng({.name = "crc"}).bytes, "IDAT"));
    return path;
  }
  // "png cut 3" splits into the format "png", which also makes the name cut.png, and the tenth 3.
  if (kind.startsWith("png cut ") || kind.startsWith("webp cut ")) {
    const QString format = kind.section(' ', 0, 0);
    const QString path = folder.filePath(QStringLiteral("cut.") + format);
    WriteBytes(path, PngOrWebpCutAtTenth(format, kind.section(' ', 2, 2).toInt()));
    return path;
  }
  if (kind == "empty") {
    const QString path = folder.filePath(QStringLiteral("empty.jpg"));
    WriteBytes(path, {});
    return path;
  }
  if (kind == "twelve-bit") {
    const QString path = folder.filePath(QStringLiteral("twelve.jpg"));
    WriteBytes(path, fixtures::WithTwelveBitSamples(fixtures::MakeJpeg({.name = "twelve"})));
    return path;
  }
  // The last scan is repeated 5000 times, well past the 1000 scans that the expected error text
  // gives as the limit.
  if (kind == "scans") {
    const QString path = folder.filePath(QStringLiteral("scans.jpg"));
    WriteBytes(path, fixtures::WithRepeatedLastScan(
                         fixtures::MakeJpeg({.name = "scans", .progressive = true}), 5000));
    return path;
  }
  if (kind == "folder") {
    folder.mkdir(QStringLiteral("photos.jpg"));
    return folder.filePath(QStringLiteral("photos.jpg"));
  }
  // Nothing opens the pipe for writing, so a plain blocking open for reading would wait for ever.
  // The row passes if the file's type is refused instead.
  if (kind == "fifo") {
    const QString path = folder.filePath(QStringLiteral("pipe.jpg"));
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
  }
  // Reads from this device never reach an end, so it has to be refused by its type and not by its
  // length. `folder` is not used here.
  if (kind == "device") {
    return QStringLiteral("/dev/zero");
  }
  if (kind == "locked") {
    const QString path = folder.filePath(QStringLiteral("locked.jpg"));
    WriteBytes(path, fixtures::MakeJpeg({.name = "locked"}));
    // The permissions go after the bytes are written; without them the file could not be opened
    // for writing. Deleting it later depends on the folder's permissions, so the temporary folder
    // can still be removed.
    QFile::setPermissions(path, {});
    return path;
  }
  // The name mixes accented and Chinese letters, spaces, double quotes and a '#'. Since the path
  // is also compared with the caption and FileName, a lossy conversion anywhere on the way would
  // fail the row.
  if (kind == "awkward") {
    const QString path = folder.filePath(QStringLiteral("Ünïcödé \"quoted\" 照片 #1.jpg"));
    WriteBytes(path, fixtures::MakeJpeg({.name = "awkward", .width = 17, .height = 9}));
    return path;
  }
  if (kind.startsWith("cut ")) {
    const QString path = folder.filePath(QStringLiteral("cut.jpg"));
    // mid(4) drops "cut " and leaves the number. "png cut 3" doesn't come here, because it doesn't
    // begin with "cut ".
    WriteBytes(path, CutAtTenth(kind.mid(4).toInt()));
    return path;
  }
  // A misspelt kind in the data table ends the program here instead of choosing a path that was
  // never made.
  qFatal("unknown input kind %s", qPrintable(kind));
}

// The error box text a load of `path` must end in, or "" for a picture.
QString LoaderOutcome(const QString& path) {
  // Runs the loader directly at depth 24, which is also FakePlatform's default display depth, so
  // the window decodes under the same setting. An exception of a type other than mosaiku::Error is
  // not caught and so never becomes an expected text.
  try {
    mosaiku::LoadPictureFile(ToPath(path), 24);
    return QString();
  } catch (const mosaiku::Error& error) {
    return QString::fromStdString(mosaiku::WithFullStop(error.what()));
  }
}

// A window that has loaded a good photo, so that "unchanged" means something.
struct LoadedWindow {
  // The order of the members matters. `good` is built from `folder`, and `window` comes after
  // `platform`, so it is destroyed first and doesn't outlive the platform it was given.
  QTemporaryDir folder;
  QString good = folder.filePath(QStringLiteral("good.jpg"));
  FakePlatform platform;
  // Optional so that the constructor can first write the photo and queue the dialog's answer, and
  // then create the window.
  std::optional<TMainFrm> window;
  mosaiku::Picture goodPicture;

  LoadedWindow() {
    WriteJpeg(good, 39, 41, [](int x, int y) {
      return mosaiku::MakeColor(uint8_t(x * 6), uint8_t(y * 6), uint8_t(128 + x - y));
    });
    // JPEG is lossy, so the reference is decoded from the file and not computed from the colour
    // formula.
    goodPicture = mosaiku::LoadJpegFile(ToPath(good), 24);
    platform.fileChoices = {good};
    window.emplace(platform);
    window->btLoad->click();
  }

  void Choose(const QString& path) {
    // Assigning replaces the queue, so the click that follows finds exactly this one answer.
    platform.fileChoices = {path};
    window->btLoad->click();
  }
};

}  // namespace

// QTest runs the private slots as tests and takes the rows of chosenFile from chosenFile_data.
// Each test builds its own LoadedWindow, so a failed row leaves no state for the next.
class HostileFileTest : public QObject {
  Q_OBJECT

 private slots:
  void chosenFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");  // with %1 for the chosen path; "" for a picture
    QTest::addColumn<bool>("needsPermissions");

    // Both markers are filled by one two-argument arg(), which puts a literal "%1" back for the
    // path. Two chained calls would go wrong: the second would replace that new "%1" with the
    // reason and leave "%2" in the text.
    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". %2.");
    QTest::newRow("empty file") << "empty"
                                << "JPEG error #42." << false;
    QTest::newRow("12-bit samples") << "twelve-bit"
                                    << "JPEG error #15." << false;
    QTest::newRow("thousands of scans") << "scans"
                                        << "The JPEG file holds more than 1000 scans." << false;
    QTest::newRow("folder") << "folder" << cannotOpen.arg("%1", "Is a directory") << false;
    QTest::newRow("FIFO without a writer")
        << "fifo" << cannotOpen.arg("%1", "Not a regular file") << false;
    QTest::newRow("/dev/zero") << "device" << cannotOpen.arg("%1", "Not a regular file") << false;
    QTest::newRow("no read permission")
        << "locked" << cannotOpen.arg("%1", "Permission denied") << true;
    QTest::newRow("spaces, quotes and non-ASCII") << "awkward"
                                                  << "" << false;
    // Both ends belong here: tenth 0 is an empty file and tenth 10 the whole JPEG, for which
    // LoaderOutcome returns "" and the row expects a picture.
    for (int tenth = 0; tenth <= 10; ++tenth) {
      QTest::addRow("cut at tenth %d", tenth)
          << QStringLiteral("cut %1").arg(tenth) << kAsTheLoaderEnds << false;
    }
    QTest::newRow("PNG named .jpg") << "png"
                                    << "" << false;
    QTest::newRow("WebP") << "webp"
                          << "" << false;
    QTest::newRow("JPEG with an EXIF orientation") << "turned"
                                                   << "" << false;
    QTest::newRow("PNG with a bad CRC") << "png crc"
                                        << "PNG error: IDAT: CRC error." << false;
    // Leaves out 0 and 10, unlike the JPEG loop. chosenFile demands an error with the format's own
    // prefix, which a whole file would not give, and an empty one has no signature to tell its
    // format.
    for (int tenth = 1; tenth < 10; ++tenth) {
      for (const char* format : {"png", "webp"}) {
        QTest::addRow("%s cut at tenth %d", format, tenth)
            << QStringLiteral("%1 cut %2").arg(QLatin1String(format)).arg(tenth) << kAsTheLoaderEnds
            << false;
      }
    }
    QTest::newRow("HEIC named .jpg") << "heic"
                                     << "" << false;
    QTest::newRow("AVIF") << "avif"
                          << "" << false;
    // Gives the tenths 1, 5 and 9.
    for (int tenth = 1; tenth < 10; tenth += 4) {
      QTest::addRow("heic cut at tenth %d", tenth)
          << QStringLiteral("heic cut %1").arg(tenth) << kAsTheLoaderEnds << false;
    }
    QTest::newRow("HEIC with garbled coded data") << "heic garbled" << kAsTheLoaderEnds << false;
    // Its boxes crashed every program that read them; the window lives on.
    QTest::newRow("HEIC grid with a one-byte NAL unit")
        << "heic one-byte nal" << kAsTheLoaderEnds << false;
    QTest::newRow("HEIC declaring another size")
        << "heic declared"
        << "HEIF error: the picture is 64 x 64 pixels, not the 2000 x 1500 its header declares."
        << false;
    // Files that once crashed the window or made libheif decode gigabytes.
    for (const fixtures::HostileHeifFile& file : fixtures::HostileHeifFiles()) {
      // These rows compare the box with the fixture's own refusal text plus a full stop, not with
      // what the loader happens to say.
      QTest::addRow("hostile HEIF %s", file.name.c_str())
          << QStringLiteral("heic hostile %1").arg(QString::fromStdString(file.name))
          << QString::fromStdString(file.refusal + ".") << false;
    }
  }

  void chosenFile() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(bool, needsPermissions);
    // Where permission bits stop nothing, as for root, the locked file would simply open. The row
    // is then handed over and nothing below runs in this process.
    if (needsPermissions && mosaiku::testing_support::PermissionsStopNothing()) {
      RunThisRowUnprivileged();
      return;
    }
    LoadedWindow loaded;
    const QString path = MakeInput(kind, QDir(loaded.folder.path()));
    // Replaces the placeholder with the loader's real outcome, possibly "", before the checks
    // below choose between picture and error box.
    if (error == kAsTheLoaderEnds) {
      error = LoaderOutcome(path);
      const QString format = kind.section(' ', 0, 0);
      // Without this, a row would pass even if loader and window both wrongly accepted the file.
      // "png cut 3" must begin with "PNG error: ". The plain "cut N" rows of the JPEG have no
      // space before "cut" and skip the check, so a cut JPEG may also end in a picture.
      if (kind.contains(QStringLiteral(" cut ")) || format == "heic") {
        const QString expected = format == "png"    ? "PNG error: "
                                 : format == "webp" ? "WebP error: "
                                                    : "HEIF error: ";
        QVERIFY2(error.startsWith(expected), qPrintable(error));
      }
    }

    loaded.Choose(path);

    const TMainFrm& window = *loaded.window;
    // Checked before the two outcomes part, because FileName takes the chosen path whether the
    // load succeeds or fails.
    QCOMPARE(window.FileName(), path);
    if (error.isEmpty()) {
      QVERIFY(loaded.platform.messages.empty());
      QCOMPARE(window.windowTitle(), path);
      QVERIFY(window.Model().Loaded());
      QVERIFY(
          SamePixels(window.Image1->CurrentPicture(), mosaiku::LoadPictureFile(ToPath(path), 24)));
      return;
    }
    // The good load in LoadedWindow must have shown no box either, since the count covers the
    // platform's whole life.
    QCOMPARE(loaded.platform.messages.size(), 1u);
    QCOMPARE(loaded.platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(loaded.platform.messages[0].icon, MessageIcon::Error);
    // arg() is used only where a marker exists; on a text without one it prints a warning.
    QCOMPARE(loaded.platform.messages[0].text, error.contains("%1") ? error.arg(path) : error);
    QCOMPARE(window.windowTitle(), loaded.good);
    QVERIFY(window.Model().Loaded());
    QVERIFY(SamePixels(window.Image1->CurrentPicture(), loaded.goodPicture));
  }

  // chosenFile compares the window with the loader, so it would also pass if both ignored the
  // orientation. Here the turned size is pinned as numbers.
  void turnedJpegShowsUpright() {
    LoadedWindow loaded;
    const QString path = MakeInput(QStringLiteral("turned"), QDir(loaded.folder.path()));

    loaded.Choose(path);

    QCOMPARE(loaded.window->Image1->CurrentPicture().Width(), 41);
    QCOMPARE(loaded.window->Image1->CurrentPicture().Height(), 39);
  }

  void declaredPngSizeBeyondMemoryIsRefused() {
    constexpr std::size_t kSide = 65000;
    // At three bytes a pixel the picture needs 12,675,000,000 bytes, more than 32 bits can hold.
    // The test is skipped up to 2% above the budget: with a budget of 12,500,000,000 the limit is
    // 12,750,000,000, so it is skipped. Dividing before multiplying keeps the product from
    // overflowing.
    if (kSide * kSide * 3 <= mosaiku::DecodeMemoryBudget() / 100 * 102) {
      QSKIP("this machine has the memory for a picture of 65000 x 65000 pixels");
    }
    LoadedWindow loaded;
    const QString path = loaded.folder.filePath(QStringLiteral("huge.png"));
    // Just the declared size is changed; the file stays as small as the fixture, so the refusal
    // has to come from the header.
    WriteBytes(path, fixtures::WithDeclaredPngSize(fixtures::MakePng({.name = "huge"}).bytes, kSide,
                                                   kSide));

    loaded.Choose(path);

    QCOMPARE(loaded.platform.messages.size(), 1u);
    QCOMPARE(loaded.platform.messages[0].text,
             QStringLiteral("Not enough memory for a picture of 65000 x 65000 pixels."));
    QVERIFY(SamePixels(loaded.window->Image1->CurrentPicture(), loaded.goodPicture));
  }

  // A file of a few hundred bytes that declares the largest picture JPEG allows.
  void declaredSizeBeyondMemoryIsRefused() {
    // 65500 x 65500 x 3 is 12,870,750,000 bytes. The error text below repeats the side as digits
    // and must change with it.
    constexpr std::size_t kSide = 65500;
    // With a little room, in case free memory grows before the load: where
    // the picture fits, the window would really decode 12 GB.
    if (kSide * kSide * 3 <= mosaiku::DecodeMemoryBudget() / 100 * 102) {
      QSKIP("this machine has the memory for a picture of 65500 x 65500 pixels");
    }
    LoadedWindow loaded;
    const QString path = loaded.folder.filePath(QStringLiteral("huge.jpg"));
    WriteBytes(path,
               fixtures::WithDeclaredSize(fixtures::MakeJpeg({.name = "huge"}), kSide, kSide));

    loaded.Choose(path);

    QCOMPARE(loaded.platform.messages.size(), 1u);
    QCOMPARE(loaded.platform.messages[0].text,
             QStringLiteral("Not enough memory for a picture of 65500 x 65500 pixels."));
    QCOMPARE(loaded.window->windowTitle(), loaded.good);
    QVERIFY(loaded.window->Model().Loaded());
    QVERIFY(SamePixels(loaded.window->Image1->CurrentPicture(), loaded.goodPicture));
  }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output for it is included below, after the
// full definition.
MOSAIKU_UI_TEST(HostileFileTest, Widgets)
#include "HostileFileTest.moc"
