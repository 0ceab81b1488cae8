#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "FakePlatform.h"
#include "Main.h"
#include "PagePreview.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/PictureLoader.h"

using mosaiku::MakeColor;
using mosaiku::TransparencyPolicy;
using mosaiku::ui::PagePreview;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 16;

// The page today's writer makes of the file decoded with this transparency.
QByteArray PageOf(const QString& path, TransparencyPolicy transparency) {
  mosaiku::DecodeWatch watch;
  const mosaiku::Picture picture =
      mosaiku::LoadPictureFile(path.toStdString(), 24, watch, transparency);
  std::ostringstream page;
  mosaiku::WriteHtmlTable(picture, {}, page);
  return QByteArray::fromStdString(page.str());
}

// The grey squares the preview lays under cells without a colour.
int CheckerboardPixels(const QImage& painted) {
  int count = 0;
  for (int y = 0; y < painted.height(); ++y) {
    for (int x = 0; x < painted.width(); ++x) {
      const QRgb pixel = painted.pixel(x, y) & 0xFFFFFF;
      count += pixel == 0xCCCCCC || pixel == 0x999999;
    }
  }
  return count;
}

// The main window with a PNG loaded whose left half is fully transparent and
// whose right half is opaque, and its preview open.
class TransparencyFixture {
 public:
  TransparencyFixture() : window(platform) {
    platform.executableFolder = folder.path();
    QImage half(kWidth, kHeight, QImage::Format_ARGB32);
    half.fill(qRgba(200, 0, 0, 0));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = kWidth / 2; x < kWidth; ++x) {
        half.setPixel(x, y, qRgb(30, 90, 150));
      }
    }
    QVERIFY(half.save(photo, "PNG"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.LoadChosenFile(photo);
    QVERIFY(window.Model().Loaded());
    window.OpenPagePreview();
    preview = window.OpenedPagePreview();
    QVERIFY(preview != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
  }

  QByteArray Exported() {
    window.btConvertToHtmlClick();
    return ReadAll(QDir(folder.path()).filePath(QStringLiteral("Photo.html")));
  }

  QImage Painted() const { return preview->Canvas->viewport()->grab().toImage(); }

  QTemporaryDir folder;
  const QString photo = folder.filePath(QStringLiteral("half.png"));
  FakePlatform platform;
  TMainFrm window;
  PagePreview* preview = nullptr;
};

}  // namespace

class TransparencyChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  // By default transparency is laid over white and nothing is kept: the
  // pages are today's, byte for byte, and nothing shows a checkerboard.
  void defaultsAreTodaysPages() {
    TransparencyFixture fixture;
    QCOMPARE(fixture.preview->Matte->text(), QStringLiteral("#FFFFFF"));
    QVERIFY(!fixture.preview->KeepTransparent->isChecked());
    QVERIFY(!fixture.window.Image1->CurrentPicture().HasTransparencyMask());
    QCOMPARE(fixture.Exported(), PageOf(fixture.photo, {}));
    QVERIFY(fixture.Exported().contains("bgcolor=#FFFFFF"));
    QCOMPARE(CheckerboardPixels(fixture.Painted()), 0);
  }

  // Kept transparent: the file is loaded again with its mask, the export
  // leaves those cells without a colour, the preview draws them over a
  // checkerboard, and the copy still lays them over the matte.
  void keptTransparentCellsHaveNoColour() {
    TransparencyFixture fixture;
    fixture.preview->KeepTransparent->setChecked(true);
    QVERIFY(fixture.platform.messages.empty());
    QVERIFY(fixture.window.ChosenTransparency().keepTransparent);
    QVERIFY(fixture.window.Image1->CurrentPicture().HasTransparencyMask());

    const TransparencyPolicy kept{.keepTransparent = true};
    const QByteArray page = fixture.Exported();
    QCOMPARE(page, PageOf(fixture.photo, kept));
    QVERIFY(page != PageOf(fixture.photo, {}));
    QVERIFY(!page.contains("bgcolor=#FFFFFF"));
    QVERIFY(page.contains("bgcolor=#1E5A96"));
    QVERIFY(CheckerboardPixels(fixture.Painted()) > 100);

    fixture.window.CopyPageAction->trigger();
    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    const QByteArray html = QByteArray::fromStdString(fixture.platform.clipboard[0].html);
    QCOMPARE(html.count("<td "), html.count("bgcolor=\"#"));
    QVERIFY(html.contains("bgcolor=\"#FFFFFF\""));

    // Cleared again: the page of today, and no checkerboard.
    fixture.preview->KeepTransparent->setChecked(false);
    QCOMPARE(fixture.Exported(), PageOf(fixture.photo, {}));
    QCOMPARE(CheckerboardPixels(fixture.Painted()), 0);
  }

  // A matte typed into its box colours the transparent half once the colour
  // is whole and the edit ends; a colour cut short chooses nothing.
  void typedMatteColoursTheTransparentCells() {
    TransparencyFixture fixture;
    fixture.preview->Matte->selectAll();
    QTest::keyClicks(fixture.preview->Matte, QStringLiteral("#1020"));
    QTest::keyClick(fixture.preview->Matte, Qt::Key_Return);
    QCOMPARE(fixture.window.ChosenTransparency(), TransparencyPolicy{});

    // The check box meanwhile keeps the matte in effect.
    fixture.preview->KeepTransparent->setChecked(true);
    fixture.preview->KeepTransparent->setChecked(false);
    QCOMPARE(fixture.window.ChosenTransparency(), TransparencyPolicy{});
    QCOMPARE(fixture.preview->Matte->text(), QStringLiteral("#FFFFFF"));

    fixture.preview->Matte->selectAll();
    QTest::keyClicks(fixture.preview->Matte, QStringLiteral("#102030"));
    QTest::keyClick(fixture.preview->Matte, Qt::Key_Return);
    const TransparencyPolicy matte{.matte = MakeColor(0x10, 0x20, 0x30)};
    QCOMPARE(fixture.window.ChosenTransparency(), matte);
    QCOMPARE(fixture.window.Image1->CurrentPicture().Pixel(0, 0), matte.matte);
    const QByteArray page = fixture.Exported();
    QCOMPARE(page, PageOf(fixture.photo, matte));
    QVERIFY(page.contains("bgcolor=#102030"));
    QCOMPARE(CheckerboardPixels(fixture.Painted()), 0);
  }

  // A file that can no longer be read keeps the picture shown, and the
  // choice goes back to what the picture has.
  void aFailedLoadKeepsTheChoiceAsItWas() {
    TransparencyFixture fixture;
    QVERIFY(QFile::remove(fixture.photo));
    fixture.preview->KeepTransparent->setChecked(true);
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    QVERIFY(!fixture.preview->KeepTransparent->isChecked());
    QCOMPARE(fixture.window.ChosenTransparency(), TransparencyPolicy{});
    QVERIFY(!fixture.window.Image1->CurrentPicture().HasTransparencyMask());
    QCOMPARE(fixture.window.Image1->CurrentPicture().Width(), kWidth);
  }
};

MOSAIKU_UI_TEST(TransparencyChoiceTest, Widgets)

#include "TransparencyChoiceTest.moc"
