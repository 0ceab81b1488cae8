#include <QImage>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "FakePlatform.h"
#include "HeldWork.h"
#include "Main.h"
#include "PagePreview.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PageToCopy.h"

using mosaiku::LightPageCells;
using mosaiku::LightPageCount;
using mosaiku::LightSettings;
using mosaiku::PageCells;
using mosaiku::PageMarkup;
using mosaiku::Picture;
using mosaiku::SampledCells;
using mosaiku::TableSettings;
using mosaiku::rules::CopiedPageText;
using mosaiku::ui::PagePreview;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

Q_DECLARE_METATYPE(TableSettings)

namespace {

// Colours that change every few pixels: a tolerance merges many cells, and
// even at 0 some neighbours are equal.
Picture BandedPicture(int width, int height) {
  return PaintedPicture(width, height, [](int x, int y) {
    return mosaiku::MakeColor(60 + x / 6 % 150, 150, 200 - y / 4 % 150);
  });
}

// The mail page the converter's writer makes of the picture, and its count.
struct MailPage {
  QByteArray table;  // what stands between the page's head and its end
  LightPageCount count;
};

MailPage WrittenMailPage(const Picture& picture, const TableSettings& table, double tolerance) {
  std::ostringstream written;
  mosaiku::OstreamSink sink(written);
  MailPage page;
  page.count = mosaiku::WriteLightPage(
      picture, {.table = table, .Tolerance = tolerance, .Markup = PageMarkup::Mail}, sink);
  const std::string whole = written.str();
  const std::string_view body = mosaiku::PageBody(whole);
  page.table = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
  return page;
}

// The page drawn at 1:1, as the preview draws it.
QImage DrawnPage(const PageCells& cells, const TableSettings& table) {
  const mosaiku::PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), table);
  const mosaiku::PageView view{.width = static_cast<int>(geometry.pageWidth),
                               .height = static_cast<int>(geometry.pageHeight)};
  QImage image(view.width, view.height, QImage::Format_RGB32);
  DrawPage(cells, geometry, view,
           std::span(reinterpret_cast<std::uint32_t*>(image.bits()),
                     static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)));
  return image;
}

QImage ClipboardPicture(const mosaiku::ui::ClipboardPage& page) {
  QImage image;
  if (!image.loadFromData(page.png, "PNG")) {
    return {};
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

// The main window, shown and active (Ctrl+C is the window's shortcut), with a
// picture loaded.
class CopyFixture {
 public:
  explicit CopyFixture(const std::function<Picture()>& makePicture)
      : picture(makePicture()), window(platform) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.ShowLoadedPicture(makePicture(), QStringLiteral("/p/banded.png"));
  }

  void Set(const TableSettings& table) {
    window.tbCellSize->setValue(table.CellSize);
    window.TrackBar2->setValue(table.Spacing);
    window.TrackBar3->setValue(table.Padding);
  }

  QString StatusLine() const { return window.StatusBar1->Panel(0)->text(); }

  Picture picture;
  FakePlatform platform;
  TMainFrm window;
};

}  // namespace

class PageCopyTest : public QObject {
  Q_OBJECT

 private slots:
  // Every way to the copy puts the mail page's table for the settings (the
  // light page's tolerance while it is chosen, else every colour kept) and the
  // page drawn at 1:1 as the preview draws it on the clipboard, and the
  // status lines say what went there.
  void copiesTheMailPageAndItsDrawing_data() {
    QTest::addColumn<TableSettings>("table");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QString>("way");
    QTest::newRow("ctrl_c") << TableSettings{1, 0, 0} << false << "Ctrl+C";
    QTest::newRow("menu_spacing2_padding2") << TableSettings{3, 2, 2} << false << "menu";
    QTest::newRow("preview_ctrl_c_light") << TableSettings{2, 0, 1} << true << "preview Ctrl+C";
    QTest::newRow("preview_menu_light") << TableSettings{1, 0, 0} << true << "preview menu";
  }

  void copiesTheMailPageAndItsDrawing() {
    QFETCH(TableSettings, table);
    QFETCH(bool, light);
    QFETCH(QString, way);
    CopyFixture fixture([] { return BandedPicture(91, 67); });
    fixture.Set(table);
    const double tolerance = light ? 2.3 : 0;
    if (light) {
      fixture.window.ChooseLightPage(true, tolerance);
    }
    PagePreview* preview = nullptr;
    if (way.startsWith(QStringLiteral("preview"))) {
      fixture.window.OpenPagePreview();
      preview = fixture.window.OpenedPagePreview();
      QVERIFY(preview != nullptr);
      QVERIFY(QTest::qWaitForWindowActive(preview));
      // The light page is made in the background for the facts; once made it
      // shows its facts in the preview's status line, so the copy's report is
      // looked for after that, not raced by it on a slow machine.
      if (light) {
        QTRY_VERIFY_WITH_TIMEOUT(preview->Status->text().contains(QStringLiteral("merged into")),
                                 60000);
      }
    }

    if (way == QStringLiteral("Ctrl+C")) {
      QTest::keyClick(fixture.window.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    } else if (way == QStringLiteral("menu")) {
      const QList<QAction*> entries = fixture.window.Image1Menu->actions();
      QCOMPARE(entries.size(), 4);
      QCOMPARE(entries[2]->text(), QStringLiteral("复制页面"));
      entries[2]->trigger();
    } else if (way == QStringLiteral("preview Ctrl+C")) {
      QTest::keyClick(preview->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    } else {
      QCOMPARE(preview->CanvasMenu->actions().size(), 1);
      QCOMPARE(preview->CanvasMenu->actions()[0]->text(), QStringLiteral("复制页面"));
      preview->CanvasMenu->actions()[0]->trigger();
    }

    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    const mosaiku::ui::ClipboardPage& copied = fixture.platform.clipboard[0];
    const MailPage mail = WrittenMailPage(fixture.picture, table, tolerance);
    QCOMPARE(QByteArray::fromStdString(copied.html), mail.table);
    QVERIFY(copied.html.starts_with("<table "));
    QVERIFY(copied.html.find("<style") == std::string::npos);

    const QImage drawn =
        light ? DrawnPage(LightPageCells(fixture.picture, {.table = table, .Tolerance = tolerance}),
                          table)
              : DrawnPage(SampledCells(fixture.picture, table.CellSize), table);
    QCOMPARE(ClipboardPicture(copied), drawn);

    const mosaiku::PageFacts page = FactsOfLightPage(91, 67, table, mail.count);
    const QString said = QString::fromStdString(
        CopiedPageText({.page = page,
                        .pageWidth = drawn.width(),
                        .pageHeight = drawn.height(),
                        .pictureWidth = drawn.width(),
                        .pictureHeight = drawn.height(),
                        .largestPicture = mosaiku::rules::kLargestClipboardPicture}));
    QCOMPARE(fixture.StatusLine(), said);
    QVERIFY(said.contains(QString::fromStdString(mosaiku::GroupedDigits(page.cells))));
    if (preview != nullptr) {
      QCOMPARE(preview->Status->text(), said);
    }
  }

  // A page of more pixels than a clipboard takes goes there scaled down, its
  // proportions kept, and the status line says so.
  void aLargePictureIsScaledDown() {
    CopyFixture fixture([] { return BandedPicture(91, 67); });
    fixture.window.Model().SetCopyLimits(2000, mosaiku::rules::kLargestPastedCopy);
    fixture.window.CopyPageAction->trigger();
    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    const QImage picture = ClipboardPicture(fixture.platform.clipboard[0]);
    // The page is 107 x 83 pixels with its margins: scaled by sqrt(2000 / 8881).
    QCOMPARE(picture.size(), QSize(50, 39));
    QVERIFY(fixture.StatusLine().endsWith(
        QStringLiteral("scaled down to 50 x 39 (a clipboard takes at most 2,000 pixels)")));
    // Nearest page pixels: the top left is the body's white margin, the middle a cell.
    const QImage full = DrawnPage(SampledCells(fixture.picture, 1), {});
    QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(25, 19), full.pixel(static_cast<int>((25 + 0.5) * 107 / 50.0),
                                               static_cast<int>((19 + 0.5) * 83 / 39.0)));
  }

  // A page beyond what browsers draw in seconds is copied, and the status line
  // says so in the words of the export's question.
  void aLargePageSaysSo() {
    CopyFixture fixture([] { return DistinctPicture(401, 251); });
    fixture.window.CopyPageAction->trigger();
    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    const MailPage mail = WrittenMailPage(fixture.picture, {}, 0);
    const mosaiku::PageFacts page = FactsOfLightPage(401, 251, {}, mail.count);
    QVERIFY(page.IsLarge());
    QString line =
        QString::fromStdString(mosaiku::rules::CopiedLargePageLine(401, 251, page, false));
    QVERIFY(line.startsWith(QStringLiteral("\nThe page has ")));
    QVERIFY(line.endsWith(QStringLiteral("Cell size 2 gives 25,326.")));
    QVERIFY(fixture.StatusLine().endsWith(QStringLiteral(". ") + line.mid(1)));
  }

  // A copy of more than a composer takes is not put on the clipboard unasked:
  // the question offers the smallest cell size whose copy fits a message
  // pasted, Yes (the default) copies the page at that cell size, No as it is.
  void aCopyNoComposerTakesOffersTheCellSizeForMail_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }

  void aCopyNoComposerTakesOffersTheCellSizeForMail() {
    QFETCH(bool, yes);
    CopyFixture fixture([] { return DistinctPicture(401, 251); });
    fixture.window.Model().SetCopyLimits(mosaiku::rules::kLargestClipboardPicture, 1'000'000);
    fixture.platform.yesNoAnswers = {yes};
    fixture.window.CopyPageAction->trigger();

    const auto pasted = [&](int cellSize) {
      const MailPage mail = WrittenMailPage(fixture.picture, {.CellSize = cellSize}, 0);
      return FactsOfLightPage(401, 251, {.CellSize = cellSize}, mail.count);
    };
    int offered = 2;
    while (mosaiku::rules::PastedBytes(pasted(offered)) > mosaiku::rules::kMailMessageBytes) {
      ++offered;
    }
    QVERIFY(mosaiku::rules::PastedBytes(pasted(1)) > 1'000'000);
    // The window's start-up prompt first, then the copy's one question.
    QCOMPARE(fixture.platform.questions.size(), std::size_t{2});
    const auto& question = fixture.platform.questions[1];
    QCOMPARE(question.caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(question.text, QString::fromStdString(mosaiku::rules::LargeCopyQuestionText(
                                pasted(1), {offered, pasted(offered), true})));
    QVERIFY(question.defaultAnswer == mosaiku::ui::DefaultAnswer::Yes);

    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    const TableSettings copiedTable{.CellSize = yes ? offered : 1};
    QCOMPARE(QByteArray::fromStdString(fixture.platform.clipboard[0].html),
             WrittenMailPage(fixture.picture, copiedTable, 0).table);
    QVERIFY(fixture.StatusLine().contains(QString::fromStdString(
        mosaiku::GroupedDigits(pasted(copiedTable.CellSize).cells) + " cells")));
  }

  // A copy runs while the event loop turns: its progress dialog shows, the
  // controls that act are held still, a second Ctrl+C starts nothing, and
  // the one copy reaches the clipboard once it is done.
  void windowStaysAliveWhileTheCopyIsMade() {
    CopyFixture fixture([] { return BandedPicture(91, 67); });
    TMainFrm& window = fixture.window;
    HeldWork held(window.CopyProgressDelay, window.CopyRowsMerged);
    bool checked = false;
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      QTimer::singleShot(0, &window, [&] {
        const auto resume = qScopeGuard([&] { held.Resume(); });
        const auto* progress = window.findChild<QProgressDialog*>();
        QVERIFY(progress != nullptr && progress->isVisible());
        QVERIFY(!window.btConvertToHtml->isEnabled() && !window.tbCellSize->isEnabled());
        window.CopyPageAction->trigger();
        QVERIFY(fixture.platform.clipboard.empty());
        checked = true;
      });
    });
    window.CopyPageAction->trigger();
    QVERIFY(checked);
    QCOMPARE(fixture.platform.clipboard.size(), std::size_t{1});
    QVERIFY(window.btConvertToHtml->isEnabled());
  }

  // Closing the window during a copy stops it: nothing reaches the
  // clipboard, and the window closes once the copy has ended.
  void closingStopsTheCopy() {
    CopyFixture fixture([] { return BandedPicture(91, 67); });
    TMainFrm& window = fixture.window;
    HeldWork held(window.CopyProgressDelay, window.CopyRowsMerged);
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      window.close();
      held.Resume();
    });
    window.CopyPageAction->trigger();
    QVERIFY(fixture.platform.clipboard.empty());
    QTRY_VERIFY(!window.isVisible());
  }

  // Nothing is copied before a photo is loaded, whatever the way.
  void nothingBeforeALoad() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString status = window.StatusBar1->Panel(0)->text();
    QTest::keyClick(window.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    window.CopyPageAction->trigger();
    window.OpenPagePreview();
    window.OpenedPagePreview()->CopyPage->trigger();
    QVERIFY(platform.clipboard.empty());
    QVERIFY(platform.messages.empty());
    QCOMPARE(window.StatusBar1->Panel(0)->text(), status);
  }
};

MOSAIKU_UI_TEST(PageCopyTest, Widgets)

#include "PageCopyTest.moc"
