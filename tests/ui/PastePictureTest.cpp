// Ctrl+V and the picture box's 粘贴图片: the picture on the clipboard loads
// as the same picture from its file loads, through a fake clipboard.
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <fstream>

#include "ClipboardPicture.h"
#include "FakePlatform.h"
#include "JpegFixtures.h"
#include "Main.h"
#include "PathText.h"
#include "PictureFixtures.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/PastedPicture.h"
#include "mosaiku/rules/PictureBoxMenu.h"

using mosaiku::ui::ClipboardPicture;
using mosaiku::ui::PictureOnClipboard;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::ToPath;
using namespace mosaiku::ui::testing_support;
namespace fixtures = mosaiku::testing_support;
namespace rules = mosaiku::rules;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A shown, active window (Ctrl+V is its shortcut) writing its page into a
// folder of its own, a first photo loaded from a file.
class PasteFixture {
 public:
  PasteFixture() : window(platform) {
    platform.executableFolder = folder.path();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    WriteJpeg(firstPhoto, 29, 23, [](int x, int y) { return IndexColor(x, y, 29); });
    window.LoadChosenFile(firstPhoto);
    QVERIFY(window.Model().Loaded());
  }

  QString Write(const QString& name, const std::vector<std::uint8_t>& bytes) {
    const QString path = folder.filePath(name);
    std::ofstream(ToPath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  void PressCtrlV() { QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier); }

  QByteArray Exported() {
    window.btConvertToHtmlClick();
    return ReadAll(QDir(folder.path()).filePath(QStringLiteral("Photo.html")));
  }

  QTemporaryDir folder;
  const QString firstPhoto = folder.filePath(QStringLiteral("first.jpg"));
  FakePlatform platform;
  TMainFrm window;
};

std::vector<std::uint8_t> CutJpeg() {
  std::vector<std::uint8_t> jpeg = fixtures::MakeJpeg({.name = "cut"});
  jpeg.resize(jpeg.size() / 3);
  return jpeg;
}

}  // namespace

class PastePictureTest : public QObject {
  Q_OBJECT

 private slots:
  // The bytes a program offers decode as the same bytes in a file: by their
  // content (whatever type they came as), turned upright, their profile
  // applied; the page written is the file's page, byte for byte, and a
  // failure is the file's failure, the photo before staying.
  void pastedBytesLoadAsTheirFile_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("type");
    QTest::newRow("PNG with alpha")
        << fixtures::MakePng({.name = "alpha", .colourType = 6, .width = 31}).bytes
        << QStringLiteral("image/png");
    QTest::newRow("JPEG turned by EXIF")
        << fixtures::WithExifOrientation(fixtures::MakeJpeg({.name = "turned"}), 6)
        << QStringLiteral("image/jpeg");
    QTest::newRow("JPEG with a P3 profile")
        << fixtures::WithIccProfile(fixtures::MakeJpeg({.name = "p3"}),
                                    fixtures::MakeRgbProfile(fixtures::RgbSpace::DisplayP3))
        << QStringLiteral("image/jpeg");
    QTest::newRow("WebP offered as PNG")
        << fixtures::MakeWebP({.name = "webp", .alpha = true}) << QStringLiteral("image/png");
    QTest::newRow("damaged JPEG") << CutJpeg() << QStringLiteral("image/jpeg");
  }

  void pastedBytesLoadAsTheirFile() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, type);
    PasteFixture fromFile;
    // Through the dialog, whose guard shows the failure.
    fromFile.platform.fileChoices = {fromFile.Write(QStringLiteral("photo.bin"), bytes)};
    fromFile.window.btLoad->click();
    PasteFixture pasted;
    pasted.platform.clipboardPicture = ClipboardPicture{{}, Bytes(bytes), type};
    const QString captionBefore = pasted.window.windowTitle();

    pasted.PressCtrlV();

    QCOMPARE(pasted.platform.log.count(QStringLiteral("clipboard read")), 1);
    if (!fromFile.platform.messages.empty()) {
      QCOMPARE(pasted.platform.messages.size(), std::size_t{1});
      QCOMPARE(pasted.platform.messages[0].text, fromFile.platform.messages[0].text);
      QCOMPARE(pasted.platform.messages[0].icon, mosaiku::ui::MessageIcon::Error);
      QCOMPARE(pasted.window.windowTitle(), captionBefore);
      QVERIFY(SamePixels(pasted.window.Image1->CurrentPicture(),
                         fromFile.window.Image1->CurrentPicture()));  // both the first photo
      return;
    }
    QVERIFY(pasted.platform.messages.empty());
    QCOMPARE(pasted.window.windowTitle(), Text(rules::kPastedPictureCaption));
    QVERIFY(SamePixels(pasted.window.Image1->CurrentPicture(),
                       fromFile.window.Image1->CurrentPicture()));
    pasted.window.tbCellSize->setValue(3);
    fromFile.window.tbCellSize->setValue(3);
    const QByteArray page = pasted.Exported();
    QVERIFY(!page.isEmpty());
    QCOMPARE(page, fromFile.Exported());
    // The question after the export names the page's path, as for any photo.
    QVERIFY(pasted.platform.questions.back().text.contains(
        QDir::toNativeSeparators(pasted.folder.filePath(QStringLiteral("Photo.html")))));
  }

  // A file manager's copy loads that file as the open dialog would: its path
  // is the caption and the dialog's next start.
  void aCopiedFileLoadsAsThatFile() {
    PasteFixture fixture;
    const QString photo = fixture.folder.filePath(QStringLiteral("copied photo.jpg"));
    WriteJpeg(photo, 17, 13, [](int x, int y) { return IndexColor(x, y, 17); });
    fixture.platform.clipboardPicture = ClipboardPicture{photo, {}, {}};
    fixture.PressCtrlV();
    QVERIFY(fixture.platform.messages.empty());
    QCOMPARE(fixture.window.Image1->CurrentPicture().Width(), 17);
    QCOMPARE(fixture.window.windowTitle(), photo);
    QCOMPARE(fixture.window.FileName(), photo);
    QCOMPARE(fixture.window.OpenDialog1().FileName, photo);
  }

  // Nothing to paste changes nothing, asks nothing, and says so in panel 0.
  void aClipboardWithoutAPictureSaysSo() {
    PasteFixture fixture;
    const QString caption = fixture.window.windowTitle();
    const std::size_t asked = fixture.platform.questions.size();  // the start-up prompt
    fixture.PressCtrlV();
    QCOMPARE(fixture.window.StatusBar1->Panel(0)->text(), Text(rules::kNothingToPasteStatus));
    QCOMPARE(fixture.window.StatusBar1->Panel(0)->toolTip(), Text(rules::kNothingToPasteStatus));
    QCOMPARE(fixture.window.windowTitle(), caption);
    QCOMPARE(fixture.window.Image1->CurrentPicture().Width(), 29);
    QVERIFY(fixture.platform.messages.empty());
    QCOMPARE(fixture.platform.questions.size(), asked);
  }

  // A tiny PNG that claims a vast picture is refused by the memory budget,
  // as its file is.
  void aVastPastedPictureIsRefusedAsItsFile() {
    constexpr std::size_t kSide = 65000;
    if (kSide * kSide * 3 <= mosaiku::DecodeMemoryBudget() / 100 * 102) {
      QSKIP("this machine has the memory for a picture of 65000 x 65000 pixels");
    }
    PasteFixture fixture;
    fixture.platform.clipboardPicture =
        ClipboardPicture{{},
                         Bytes(fixtures::WithDeclaredPngSize(
                             fixtures::MakePng({.name = "huge"}).bytes, kSide, kSide)),
                         QStringLiteral("image/png")};
    fixture.PressCtrlV();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    QCOMPARE(fixture.platform.messages[0].text,
             QStringLiteral("Not enough memory for a picture of 65000 x 65000 pixels."));
    QCOMPARE(fixture.window.Image1->CurrentPicture().Width(), 29);
  }

  // The menu's entries in the rules' order; its paste pastes.
  void thePictureBoxMenuOffersThePaste() {
    PasteFixture fixture;
    const QList<QAction*> entries = fixture.window.Image1Menu->actions();
    QCOMPARE(entries.size(), static_cast<qsizetype>(rules::kPictureBoxMenu.size()));
    for (std::size_t at = 0; at < rules::kPictureBoxMenu.size(); ++at) {
      QCOMPARE(entries[static_cast<qsizetype>(at)]->text(),
               Text(rules::PictureBoxEntryText(rules::kPictureBoxMenu[at])));
    }
    QCOMPARE(entries.back()->text(), QStringLiteral("粘贴图片"));
    QCOMPARE(entries[2]->text(), QStringLiteral("复制页面"));
    fixture.platform.clipboardPicture =
        ClipboardPicture{{}, Bytes(fixtures::MakePng({.name = "menu", .width = 7}).bytes), {}};
    entries.back()->trigger();
    QCOMPARE(fixture.window.Image1->CurrentPicture().Width(), 7);
  }

  // A new transparency choice decodes the pasted bytes again, as it loads a
  // file again.
  void aTransparencyChoiceDecodesThePastedBytesAgain() {
    PasteFixture fixture;
    const std::vector<std::uint8_t> png =
        fixtures::MakePng({.name = "alpha", .colourType = 6, .width = 23}).bytes;
    fixture.platform.clipboardPicture = ClipboardPicture{{}, Bytes(png), {}};
    fixture.PressCtrlV();
    fixture.platform.clipboardPicture.reset();  // the clipboard has changed meanwhile
    const mosaiku::TransparencyPolicy black{.matte = mosaiku::MakeColor(0, 0, 0)};
    fixture.window.ChooseTransparency(black);
    QVERIFY(fixture.platform.messages.empty());
    QCOMPARE(fixture.window.ChosenTransparency().matte, black.matte);
    QCOMPARE(fixture.window.windowTitle(), Text(rules::kPastedPictureCaption));
    mosaiku::DecodeWatch watch;
    QVERIFY(SamePixels(fixture.window.Image1->CurrentPicture(),
                       mosaiku::LoadPictureBytes(png, 24, watch, black)));
  }

  // What a desktop's clipboard offers, read as the window takes it.
  void theClipboardsOfferIsReadInOrder() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("a.jpg"));
    WriteJpeg(photo, 5, 5, [](int x, int y) { return IndexColor(x, y, 5); });

    QMimeData copiedFile;
    copiedFile.setUrls({QUrl::fromLocalFile(photo)});
    copiedFile.setData(QStringLiteral("image/png"), "png bytes");
    const std::optional<ClipboardPicture> file = PictureOnClipboard(&copiedFile);
    QVERIFY(file.has_value());
    QCOMPARE(file->file, photo);

    // A folder, several files or a web address are no copied picture: the
    // image data beside them is.
    QMimeData folderAndPicture;
    folderAndPicture.setUrls({QUrl::fromLocalFile(folder.path())});
    folderAndPicture.setData(QStringLiteral("image/jpeg"), "jpeg bytes");
    folderAndPicture.setData(QStringLiteral("image/png"), "png bytes");
    folderAndPicture.setData(QStringLiteral("image/bmp"), "bmp bytes");
    const std::optional<ClipboardPicture> png = PictureOnClipboard(&folderAndPicture);
    QVERIFY(png.has_value());
    QVERIFY(png->file.isEmpty());
    QCOMPARE(png->bytes, QByteArray("png bytes"));
    QCOMPARE(png->type, QStringLiteral("image/png"));

    // A type offered with no bytes, and one no loader of ours reads, are passed by.
    QMimeData emptyPng;
    emptyPng.setData(QStringLiteral("image/png"), QByteArray());
    emptyPng.setData(QStringLiteral("image/webp"), "webp bytes");
    QCOMPARE(PictureOnClipboard(&emptyPng)->bytes, QByteArray("webp bytes"));
    QMimeData bmpAndText;
    bmpAndText.setData(QStringLiteral("image/bmp"), "bmp bytes");
    bmpAndText.setText(QStringLiteral("a.jpg"));
    bmpAndText.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    QVERIFY(!PictureOnClipboard(&bmpAndText).has_value());
    QVERIFY(!PictureOnClipboard(nullptr).has_value());
  }
};

MOSAIKU_UI_TEST(PastePictureTest, Widgets)
#include "PastePictureTest.moc"
