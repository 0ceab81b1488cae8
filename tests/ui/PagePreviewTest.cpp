#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <sstream>

#include "BackgroundWork.h"
#include "FakePlatform.h"
#include "Main.h"
#include "PagePreview.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/PageFactsText.h"

using mosaiku::LightPageCells;
using mosaiku::LightSettings;
using mosaiku::PageGeometry;
using mosaiku::SampledCells;
using mosaiku::TableSettings;
using mosaiku::TColor;
using mosaiku::ui::PageCanvas;
using mosaiku::ui::PagePreview;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

QRgb Shown(TColor color) {
  return qRgb(mosaiku::RedOf(color), mosaiku::GreenOf(color), mosaiku::BlueOf(color));
}

// What the swatch's labels show, "Red=.. Green=.. Blue=..".
QString Probed(const TMainFrm& window) {
  return QStringLiteral("%1 %2 %3")
      .arg(window.Label1->text(), window.Label3->text(), window.Label2->text());
}

QString ProbeText(TColor color) {
  return QStringLiteral("Red=%1 Green=%2 Blue=%3")
      .arg(mosaiku::RedOf(color))
      .arg(mosaiku::GreenOf(color))
      .arg(mosaiku::BlueOf(color));
}

// The main window, shown, with a picture loaded, and a way to its preview.
class PreviewFixture {
 public:
  explicit PreviewFixture(QSize pictureSize = {61, 43})
      : PreviewFixture(
            [pictureSize] { return DistinctPicture(pictureSize.width(), pictureSize.height()); }) {}

  explicit PreviewFixture(const std::function<mosaiku::Picture()>& makePicture)
      : picture(makePicture()), window(platform) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowLoadedPicture(makePicture(), QStringLiteral("/p/distinct.jpg"));
  }

  void DoubleClickPicture(QPoint box = {100, 100}) {
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       window.Image1->mapTo(&window, box));
  }

  PagePreview* OpenPreview() {
    window.OpenPagePreview();
    PagePreview* preview = window.OpenedPagePreview();
    if (preview != nullptr && !QTest::qWaitForWindowExposed(preview)) {
      return nullptr;
    }
    return preview;
  }

  // The preview's viewport as painted, at device pixels.
  static QImage Painted(const PagePreview& preview) {
    return preview.Canvas->viewport()->grab().toImage();
  }

  // Every viewport pixel of a grid that shows the page has the colour the
  // core gives its page pixel; the pixels checked are counted.
  int CheckPainted(const PagePreview& preview) const {
    return CheckPainted(preview, SampledCells(picture, Settings().CellSize));
  }

  // The same for the page of these cells.
  int CheckPainted(const PagePreview& preview, const mosaiku::PageCells& cells) const {
    const TableSettings settings = Settings();
    const PageGeometry page = mosaiku::GeometryOf(cells.Columns(), cells.Rows(), settings);
    const QImage painted = Painted(preview);
    const mosaiku::ui::PreviewPlacement placement = preview.Canvas->Placement();
    int checked = 0;
    for (int y = 0; y < painted.height(); y += 7) {
      for (int x = 0; x < painted.width(); x += 5) {
        const auto point = mosaiku::ui::PagePointAt(placement, {x, y});
        if (!point) {
          continue;
        }
        const QRgb expected = Shown(mosaiku::PagePixel(cells, page, point->x, point->y));
        if (painted.pixel(x, y) != expected) {
          qWarning("viewport pixel %d, %d shows %08x instead of %08x", x, y, painted.pixel(x, y),
                   expected);
          return -1;
        }
        ++checked;
      }
    }
    return checked;
  }

  TableSettings Settings() const {
    return {window.tbCellSize->value(), window.TrackBar2->value(), window.TrackBar3->value()};
  }

  const mosaiku::Picture picture;
  FakePlatform platform;
  TMainFrm window;
};

// A slow gradient: runs of eight equal cells across and down at cell size 1,
// and near colours everywhere, so the light page merges at every tolerance.
mosaiku::Picture SmoothPicture(int width, int height) {
  return PaintedPicture(width, height, [](int x, int y) {
    return mosaiku::MakeColor(60 + x / 8 % 150, 150, 200 - y / 8 % 150);
  });
}

// What the light page written by the writer itself holds.
QByteArray LightPageBytes(const mosaiku::Picture& picture, const LightSettings& settings) {
  std::ostringstream page;
  mosaiku::OstreamSink sink(page);
  mosaiku::WriteLightPage(picture, settings, sink);
  return QByteArray::fromStdString(page.str());
}

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class PagePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  // The double-click opens it, a second one raises the same window, and the
  // double-click still probes as two presses do.
  void opensOnDoubleClickOneAtATime() {
    PreviewFixture fixture;
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    fixture.DoubleClickPicture({100, 100});
    PagePreview* preview = fixture.window.OpenedPagePreview();
    QVERIFY(preview != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->windowTitle(), QStringLiteral("页面预览"));
    QVERIFY(Probed(fixture.window).startsWith(QStringLiteral("Red=")));

    fixture.DoubleClickPicture({10, 10});
    QCOMPARE(fixture.window.OpenedPagePreview(), preview);
    QCOMPARE(fixture.window.findChildren<PagePreview*>().size(), 1);
    // A double-click of the right button does not open it.
    preview->close();
    FlushDeletes();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    QTest::mouseDClick(fixture.window.windowHandle(), Qt::RightButton, {},
                       fixture.window.Image1->mapTo(&fixture.window, QPoint(50, 50)));
    fixture.window.Image1Menu->close();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
  }

  // The picture's menu: a right press shows it (and probes), its first entry
  // opens the preview, its second loads as the load button does (the third
  // copies the page, see PageCopyTest).
  void menuOpensThePreviewAndLoads() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("menu.jpg"));
    WriteJpeg(photo, 37, 29, [](int x, int y) { return IndexColor(x, y, 37); });
    PreviewFixture fixture;
    const QPoint at = fixture.window.Image1->mapTo(&fixture.window, QPoint(30, 40));
    QTest::mousePress(fixture.window.windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(fixture.window.windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(fixture.window.Image1Menu->isVisible());
    QVERIFY(Probed(fixture.window).startsWith(QStringLiteral("Red=")));
    fixture.window.Image1Menu->close();

    const QList<QAction*> entries = fixture.window.Image1Menu->actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0]->text(), QStringLiteral("页面预览"));
    QCOMPARE(entries[1]->text(), fixture.window.btLoad->text());
    entries[0]->trigger();
    PagePreview* preview = fixture.window.OpenedPagePreview();
    QVERIFY(preview != nullptr);
    entries[0]->trigger();
    QCOMPARE(fixture.window.OpenedPagePreview(), preview);

    fixture.platform.fileChoices = {photo};
    entries[1]->trigger();
    QCOMPARE(fixture.platform.dialogs.size(), std::size_t{1});
    QCOMPARE(fixture.window.FileName(), photo);
    QCOMPARE(preview->Canvas->Geometry().columns, 37);
    QCOMPARE(preview->Status->text(),
             QString::fromStdString(mosaiku::rules::PageFactsToolTip(37, 29, {})));

    // While the load button waits, so does the menu's load.
    fixture.window.btLoad->setEnabled(false);
    entries[1]->trigger();
    QCOMPARE(fixture.platform.dialogs.size(), std::size_t{1});
  }

  void beforeALoadItShowsNoPage() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.btConvertToHtml->toolTip(),
             QString::fromStdString(mosaiku::rules::PagePreviewHint()));
    window.OpenPagePreview();
    PagePreview* preview = window.OpenedPagePreview();
    QVERIFY(!preview->Canvas->ShowsPage());
    QCOMPARE(preview->Status->text(), QStringLiteral("No photo loaded."));
    // Nothing to probe, and the track bars change no page.
    window.tbCellSize->setValue(5);
    QVERIFY(!preview->Canvas->ShowsPage());
    QTest::mousePress(preview->windowHandle(), Qt::LeftButton, {},
                      preview->Canvas->viewport()->mapTo(preview, QPoint(50, 50)));
    QCOMPARE(Probed(window), QStringLiteral("Red Green Blue"));
  }

  // Every track bar and every load redraw the preview at once.
  void redrawsOnEveryChange() {
    PreviewFixture fixture;
    PagePreview* preview = fixture.OpenPreview();
    QVERIFY(preview != nullptr);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    const QImage before = PreviewFixture::Painted(*preview);

    fixture.window.tbCellSize->setValue(3);
    QCOMPARE(preview->Canvas->Geometry().columns, 21);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    QVERIFY(PreviewFixture::Painted(*preview) != before);
    fixture.window.TrackBar2->setValue(10);
    QCOMPARE(preview->Canvas->Geometry().spacing, 10);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    fixture.window.TrackBar3->setValue(10);
    QCOMPARE(preview->Canvas->Geometry().cellWidth, 23);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    // A load shows the new picture's page with the same settings.
    fixture.window.ShowLoadedPicture(DistinctPicture(200, 20), QStringLiteral("/p/wide.jpg"));
    QCOMPARE(preview->Canvas->Geometry().columns, 67);
    QCOMPARE(preview->Canvas->Geometry().rows, 7);
  }

  // The status line says what the convert button's tooltip says.
  void statusLineTellsThePage_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("cellSize");
    QTest::newRow("small page") << QSize(61, 43) << 1;
    QTest::newRow("large page") << QSize(401, 250) << 1;
    QTest::newRow("large page made small") << QSize(401, 250) << 2;
  }

  void statusLineTellsThePage() {
    QFETCH(QSize, pictureSize);
    QFETCH(int, cellSize);
    PreviewFixture fixture(pictureSize);
    PagePreview* preview = fixture.OpenPreview();
    fixture.window.tbCellSize->setValue(cellSize);
    const QString facts = QString::fromStdString(
        mosaiku::rules::PageFactsToolTip(pictureSize.width(), pictureSize.height(), {cellSize}));
    QCOMPARE(preview->Status->text(), facts);
    QVERIFY(fixture.window.btConvertToHtml->toolTip().startsWith(facts + QLatin1Char('\n')));
    QVERIFY(fixture.window.btConvertToHtml->toolTip().endsWith(
        QString::fromStdString(mosaiku::rules::PagePreviewHint())));
    QCOMPARE(preview->Status->text().contains(QStringLiteral("A large page")),
             pictureSize.width() * pictureSize.height() / (cellSize * cellSize) > 100'000);
  }

  // Fit shows the whole page with its proportions; 1:1 shows page pixels at
  // screen pixels, scrolled by the keys and the wheel.
  void fitAndActualSize() {
    PreviewFixture fixture({300, 900});
    PagePreview* preview = fixture.OpenPreview();
    PageCanvas* canvas = preview->Canvas;
    QVERIFY(!preview->ActualSize->isChecked());
    const PageGeometry page = canvas->Geometry();
    const QSize viewport = canvas->viewport()->size();
    const mosaiku::ui::PreviewPlacement fit = canvas->Placement();
    QCOMPARE(fit.view.height, viewport.height());
    QVERIFY(std::abs(fit.view.width - page.pageWidth * fit.view.height / double(page.pageHeight)) <=
            1);
    QCOMPARE(fit.origin.x(), (viewport.width() - fit.view.width) / 2);
    QCOMPARE(mosaiku::ui::PagePointAt(fit, fit.origin), (mosaiku::ui::PagePoint{0, 0}));
    QVERIFY(!canvas->verticalScrollBar()->isVisible());
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    QTest::keyClick(canvas, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(preview->ActualSize->isChecked());
    QCOMPARE(canvas->Scale(), 1.0);
    QCOMPARE(preview->ZoomText->text(), QStringLiteral("1:1"));
    QScrollBar* down = canvas->verticalScrollBar();
    QCOMPARE(down->maximum(), page.pageHeight - canvas->viewport()->height());
    QCOMPARE(down->value(), 0);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(down->value(), 2 * down->singleStep());
    QWheelEvent wheel(QPointF(50, 50), canvas->viewport()->mapToGlobal(QPointF(50, 50)), {},
                      {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas->viewport(), &wheel);
    const int scrolled = down->value();
    QVERIFY(scrolled > 2 * down->singleStep());
    QCOMPARE(canvas->Placement().view.top, scrolled);
    QCOMPARE(mosaiku::ui::PagePointAt(canvas->Placement(), {3, 4}),
             (mosaiku::ui::PagePoint{3, scrolled + 4}));
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    // The scroll stays over a track bar move, kept within the page.
    fixture.window.TrackBar2->setValue(1);
    QCOMPARE(down->value(), scrolled);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(!preview->ActualSize->isChecked());
    QVERIFY(preview->ZoomText->text().endsWith(QLatin1Char('%')));
    QCOMPARE(canvas->Placement().view.height, canvas->viewport()->height());
    preview->ActualSize->click();
    QCOMPARE(canvas->CurrentZoom(), PageCanvas::Zoom::ActualSize);
  }

  // Over a cell the probe reads the cell's colour, over a gap the page's white;
  // a drag with the left button probes on, off the page nothing changes.
  void probeOverCellsAndGaps() {
    PreviewFixture fixture;
    fixture.window.tbCellSize->setValue(10);
    fixture.window.TrackBar2->setValue(10);
    PagePreview* preview = fixture.OpenPreview();
    preview->ActualSize->setChecked(true);
    QWindow* native = preview->windowHandle();
    const auto at = [&](QPoint pagePixel) {
      return preview->Canvas->viewport()->mapTo(preview, pagePixel);
    };
    // The body's margin of 8, then spacing 10 before each 10-pixel cell.
    QTest::mousePress(native, Qt::LeftButton, {}, at({22, 22}));
    QCOMPARE(Probed(fixture.window), ProbeText(fixture.picture.Pixel(5, 5)));
    QCOMPARE(fixture.window.Shape1->Fill(), QColor(Shown(fixture.picture.Pixel(5, 5))));
    QTest::mouseMove(native, at({42, 62}));
    QCOMPARE(Probed(fixture.window), ProbeText(fixture.picture.Pixel(15, 25)));
    QTest::mouseMove(native, at({32, 62}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    QTest::mouseRelease(native, Qt::LeftButton, {}, at({32, 62}));
    QTest::mouseMove(native, at({22, 22}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    // The right button does not probe here; the gap below the page is no page.
    QTest::mousePress(native, Qt::RightButton, {}, at({22, 22}));
    QTest::mouseRelease(native, Qt::RightButton, {}, at({22, 22}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    const int belowPage = int(preview->Canvas->Geometry().pageHeight) + 5;
    QVERIFY(belowPage < preview->Canvas->viewport()->height());
    QTest::mousePress(native, Qt::LeftButton, {}, at({22, belowPage}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    QTest::mouseRelease(native, Qt::LeftButton, {}, at({22, belowPage}));
  }

  // The light page chosen in the preview: the facts count its merged cells
  // once it is made, the preview draws its colours, and clearing the box
  // brings back the page of today.
  void lightPageInThePreview() {
    PreviewFixture fixture([] { return SmoothPicture(401, 250); });
    PagePreview* preview = fixture.OpenPreview();
    QVERIFY(preview != nullptr);
    QVERIFY(!preview->LightPage->isChecked());
    QVERIFY(!preview->Tolerance->isEnabled());
    const TableSettings table = fixture.Settings();
    const QString today = QString::fromStdString(mosaiku::rules::PageFactsToolTip(401, 250, table));
    QVERIFY(today.contains(QStringLiteral("A large page")));

    preview->LightPage->setChecked(true);
    QVERIFY(preview->Tolerance->isEnabled());
    QCOMPARE(preview->Status->text(),
             QString::fromStdString(mosaiku::rules::LightPageMergingText(401, 250, table, 0)));
    for (const double tolerance : {0.0, 5.0}) {
      preview->Tolerance->setValue(tolerance);
      const LightSettings settings{table, tolerance};
      const mosaiku::PageFacts light = mosaiku::FactsOfLightPage(fixture.picture, settings);
      const QString facts =
          QString::fromStdString(mosaiku::rules::LightPageFactsToolTip(401, 250, table, light));
      QTRY_COMPARE(preview->Status->text(), facts);
      QVERIFY(!facts.contains(QStringLiteral("A large page")));
      QCOMPARE(
          fixture.window.btConvertToHtml->toolTip(),
          facts + QLatin1Char('\n') + QString::fromStdString(mosaiku::rules::PagePreviewHint()));
      QVERIFY(fixture.CheckPainted(*preview, LightPageCells(fixture.picture, settings)) > 1000);
      // Merged colours differ from the page of today's only above tolerance 0.
      QCOMPARE(fixture.CheckPainted(*preview) > 0, tolerance == 0);
    }

    preview->LightPage->setChecked(false);
    QCOMPARE(preview->Status->text(), today);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    // The choice outlives the preview and shows again in the next one.
    preview->LightPage->setChecked(true);
    QVERIFY(preview->close());
    FlushDeletes();
    preview = fixture.OpenPreview();
    QVERIFY(preview->LightPage->isChecked());
    QCOMPARE(preview->Tolerance->value(), 5.0);
  }

  // While the light page is chosen the convert button writes it, and the
  // question after it speaks of the page written: a light page of few merged
  // cells is not large though the page of today would be, and Enter opens it.
  void convertWritesTheLightPage_data() {
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("merged into a small page") << true << 2.3;
    QTest::newRow("nothing to merge, still large") << false << 0.0;
  }

  void convertWritesTheLightPage() {
    QFETCH(bool, smooth);
    QFETCH(double, tolerance);
    const auto makePicture = [smooth] {
      return smooth ? SmoothPicture(401, 250) : DistinctPicture(401, 250);
    };
    PreviewFixture fixture(makePicture);
    QTemporaryDir programFolder;
    fixture.platform.executableFolder = programFolder.path();
    PagePreview* preview = fixture.OpenPreview();
    preview->LightPage->setChecked(true);
    preview->Tolerance->setValue(tolerance);
    QVERIFY(preview->close());
    FlushDeletes();

    fixture.window.btConvertToHtml->click();
    const LightSettings settings{fixture.Settings(), tolerance};
    const QString page = programFolder.filePath(QStringLiteral("Photo.html"));
    QCOMPARE(ReadAll(page), LightPageBytes(fixture.picture, settings));
    const mosaiku::PageFacts light = mosaiku::FactsOfLightPage(fixture.picture, settings);
    QCOMPARE(light.IsLarge(), !smooth);
    // The donation prompt at the start, then the question.
    QCOMPARE(fixture.platform.questions.size(), std::size_t{2});
    const auto& question = fixture.platform.questions.back();
    QCOMPARE(question.text, QStringLiteral("Are you want to Browser Photo.htm?\n") +
                                QDir::toNativeSeparators(page) +
                                QString::fromStdString(mosaiku::rules::LightLargePageLine(light)));
    QCOMPARE(question.defaultAnswer,
             smooth ? mosaiku::ui::DefaultAnswer::Yes : mosaiku::ui::DefaultAnswer::No);
  }

  // A new picture, or the window's end, while a light page is being made
  // stops the making first: the picture it reads is going. (Its every colour
  // asks LittleCMS: the making takes about a second, several in the
  // sanitizer build.)
  void newPictureWhileTheLightPageIsMade() {
    const auto largePicture = [] { return DistinctPicture(1600, 1200); };
    PreviewFixture fixture(largePicture);
    fixture.window.ChooseLightPage(true, 2.3);
    QTest::qWait(100);
    QVERIFY(fixture.window.tbCellSize->toolTip().contains(QStringLiteral("merging cells... ")));
    fixture.window.ShowLoadedPicture(SmoothPicture(61, 43), QStringLiteral("/p/small.jpg"));
    const LightSettings settings{fixture.Settings(), 2.3};
    QTRY_COMPARE(
        fixture.window.tbCellSize->toolTip(),
        QString::fromStdString(mosaiku::rules::LightPageFactsToolTip(
            61, 43, settings.table, mosaiku::FactsOfLightPage(SmoothPicture(61, 43), settings))));
    fixture.window.ShowLoadedPicture(largePicture(), QStringLiteral("/p/large.jpg"));
    QTest::qWait(100);
  }

  // While the light page is made its facts tell the share of its bands
  // merged, in the preview and in the tooltips; a track bar's move starts the
  // page of the new settings at once, from nothing.
  void lightPageShowsItsProgress() {
    const auto largePicture = [] { return DistinctPicture(1600, 1200); };
    PreviewFixture fixture(largePicture);
    fixture.window.tbCellSize->setValue(1);
    PagePreview* preview = fixture.OpenPreview();
    QVERIFY(preview != nullptr);
    fixture.window.ChooseLightPage(true, 2.3);
    QCOMPARE(preview->Status->text(),
             QStringLiteral("1600 x 1200 photo -> 1600 x 1200 = 1,920,000 cells, light page: "
                            "merging cells... 0%"));
    const QRegularExpression partly(
        QStringLiteral(", light page: merging cells\\.\\.\\. [1-9]\\d?%$"));
    QTRY_VERIFY(partly.match(preview->Status->text()).hasMatch());
    QCOMPARE(fixture.window.tbCellSize->toolTip(), preview->Status->text());
    fixture.window.tbCellSize->setValue(2);
    QCOMPARE(preview->Status->text(), QString::fromStdString(mosaiku::rules::LightPageMergingText(
                                          1600, 1200, fixture.Settings(), 0)));
  }

  // The making reports each percent of the bands merged once, in order, the
  // whole before the page.
  void lightPageMakingReportsItsProgress() {
    const auto picture = std::make_shared<const mosaiku::Picture>(
        SmoothPicture(61, 403));  // 26 bands at cell size 1
    for (const int cores : {1, 2}) {
      mosaiku::ui::BackgroundWork making;
      QStringList heard;
      making.Start(
          mosaiku::form::LightPageOrder{picture, {{1, 0, 0}, 2.3}, cores, std::size_t{1} << 30},
          [&](int percent) { heard << QString::number(percent); },
          [&](const mosaiku::form::WorkOutcome& outcome) {
            if (outcome.status == mosaiku::form::WorkOutcome::Status::Done) {
              heard << QStringLiteral("made");
            }
          });
      QTRY_VERIFY(heard.contains(QStringLiteral("made")));
      QCOMPARE(heard.size(), 27);
      QCOMPARE(heard.takeLast(), QStringLiteral("made"));
      QCOMPARE(heard.front(), QStringLiteral("3"));  // 16 rows of 403
      QCOMPARE(heard.back(), QStringLiteral("100"));
      for (int at = 1; at < heard.size(); ++at) {
        QVERIFY(heard[at].toInt() > heard[at - 1].toInt());
      }
    }
  }

  // The cells' colours are held beside the picture: a page whose cells do
  // not fit the memory budget is refused before anything is allocated.
  void lightPageBeyondTheMemoryBudget() {
    const auto picture = std::make_shared<const mosaiku::Picture>(SmoothPicture(61, 43));
    for (const auto& [budget, made] :
         {std::pair{std::size_t{4 * 2623}, true}, std::pair{std::size_t{4 * 2623 - 1}, false}}) {
      mosaiku::ui::BackgroundWork making;
      std::vector<mosaiku::form::WorkOutcome> outcomes;
      making.Start(
          mosaiku::form::LightPageOrder{picture, {{1, 0, 0}, 0}, 1, budget}, [](int) {},
          [&](mosaiku::form::WorkOutcome outcome) { outcomes.push_back(std::move(outcome)); });
      QTRY_COMPARE(outcomes.size(), std::size_t{1});
      QCOMPARE(outcomes.front().status == mosaiku::form::WorkOutcome::Status::Done, made);
      if (!made) {
        QCOMPARE(QString::fromStdString(outcomes.front().failure),
                 QStringLiteral("not enough memory to merge its 2,623 cells"));
      }
    }
  }

  // Closing the preview leaves the main window as it was, and it opens again.
  void closingChangesNothing() {
    PreviewFixture fixture;
    fixture.window.tbCellSize->setValue(4);
    const auto state = [&] {
      return QStringList{fixture.window.windowTitle(),
                         fixture.window.lbCellSize->text(),
                         fixture.window.btConvertToHtml->toolTip(),
                         fixture.window.tbCellSize->toolTip(),
                         Probed(fixture.window),
                         QString::number(fixture.window.tbCellSize->value()),
                         QString::number(fixture.window.Model().Loaded())};
    };
    const QStringList before = state();
    PagePreview* preview = fixture.OpenPreview();
    preview->ActualSize->setChecked(true);
    QVERIFY(preview->close());
    FlushDeletes();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    QCOMPARE(state(), before);
    QVERIFY(fixture.window.isVisible());
    QVERIFY(fixture.platform.log.isEmpty() ||
            fixture.platform.log == QStringList{QStringLiteral("question: ") +
                                                fixture.platform.questions.front().caption});
    // Track bars go on without it, and a new one starts fitted.
    fixture.window.tbCellSize->setValue(6);
    preview = fixture.OpenPreview();
    QVERIFY(!preview->ActualSize->isChecked());
    QCOMPARE(preview->Canvas->Geometry().columns, 11);
    // Closing the main window closes the preview with it.
    fixture.window.close();
    QVERIFY(!preview->isVisible());
  }
};

MOSAIKU_UI_TEST(PagePreviewTest, Widgets)
#include "PagePreviewTest.moc"
